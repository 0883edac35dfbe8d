// Generator of whole console sessions for the structured fuzzer. A seed determines the session
// completely. The statements are well formed or nearly so, and weighted towards what random
// bytes rarely reach: changes of the ground ring with symbol lists and the use of the values
// they leave behind, "_" words in the finite fields, nested command levels opened on top of a
// suspended computation and resumed after the state below them has changed, questions whose
// answer is typed on the next line, control statements and Sigma/Prod with odd bounds,
// built-ins and settings with edge values, determinants and eliminations under the settings that
// choose their method. A few lines are then mutated at the token level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "random_source.h"

namespace zandrel_fuzz {

// What the generator believes the session's state to be. The belief can be wrong (a statement
// may fail where the generator expected success); it only steers the choice of statements.
struct SessionModel {
  enum class Ring { Rational, Modular, Field256, Field65536 };
  Ring ring = Ring::Rational;
  bool pushAfterErrors = false;
  int level = 1;
  bool InField() const { return ring == Ring::Field256 || ring == Ring::Field65536; }
  bool Modular() const { return ring != Ring::Rational; }
};

class SessionGenerator {
 public:
  explicit SessionGenerator(uint64_t seed) : random_(seed) {}

  // The session's text: one console line after another, each ended by a line end.
  std::string Generate();

 private:
  // --- statements (session_statements.cpp) ---
  void EmitStatement();
  void EmitRingChange();
  void EmitStoredValueUse();
  void EmitFieldArithmetic();
  void EmitLevelCommand();
  void EmitSuspendedComputation();
  void EmitTampering();
  void EmitLevelPop();
  void EmitInputStatement();
  void EmitControlStatement();
  void EmitSigmaStatement();
  void EmitBuiltinStatement();
  void EmitSettingCommand();
  void EmitPrintStatement();
  void EmitAssignment();
  void EmitHistoryStatement();
  void EmitUnimplementedStatement();
  void EmitTwoOnOneLine();
  void EmitPolynomialStatement();
  void EmitArrayStatement();
  void EmitArrayDeclaration();
  void EmitFunctionStatement();
  void EmitDeterminantStatement();
  void EmitModOutStatement();

  // Lines and the answers that questions asked by a line wait for.
  void Emit(const std::string& text);
  void EmitModulusAnswers();
  void Answer(const std::string& line) { pendingAnswers_.push_back(line); }

  // --- ring changes (session_statements.cpp) ---
  std::string RingChangeCommand();
  std::string ModulusText();
  std::string SymbolList();
  std::string SymbolItem();
  void BelieveModulus(const std::string& modulus);
  void BelieveToggle();

  // --- control statements (session_control.cpp) ---
  std::string ControlStatement(int depth);
  std::string ForStatement(int depth);
  std::string WhileStatement(int depth);
  std::string IfStatement(int depth);
  std::string ForHeader();
  std::string LoopBody(int depth);
  std::string BodyStatement(int depth);
  std::string IntegerModeStatement();
  std::string Condition();
  std::string Relation();
  std::string SigmaForm(int depth);
  std::string SigmaHeader();
  std::string SigmaBody(const std::string& index, int depth);
  std::string MultiLine(const std::string& statement);

  // --- values and expressions (session_expressions.cpp) ---
  std::string Expression(int depth);
  std::string Term(int depth);
  std::string Factor(int depth);
  std::string Power(const std::string& base);
  std::string Exponent(bool large);
  std::string NumberLiteral();
  std::string EdgeInteger();
  std::string SmallInteger();
  std::string RationalLiteral();
  std::string DecimalLiteral();
  std::string WordLiteral();
  std::string ValueText();
  std::string BuiltinCall(int depth);
  std::string Argument(int depth);
  std::string Target();
  std::string ErrorExpression();
  std::string ErrorStatement();
  std::string Variable();
  std::string KnownVariable();
  std::string UnknownVariable();
  std::string QuestionFactor();
  std::string PolyVariable();
  std::string PolyExpression(int depth);

  // --- arrays (session_arrays.cpp) ---
  std::string ArrayName();
  std::string ArrayRange();
  std::string ArrayOperand(int depth);

  // --- determinants and elimination (session_determinants.cpp) ---
  enum class EntryKind { Integer, Rational, Polynomial, Quotient, Word };
  void EmitMatrixAssignment();
  void EmitInverse();
  void EmitResult(const std::string& expression);
  void EmitElimination(const std::string& builtin, int outputs);
  int OutputCount(int fewest, int most);
  void EmitEliminationSetting();
  void EmitLargeMatrix();
  void EnsurePolyVariable();
  void MakeSingular(std::vector<std::vector<std::string>>& entries);
  std::string MatrixLiteral(int rows, int columns);
  EntryKind EntryKindForRing();
  std::string MatrixEntry(EntryKind kind);
  std::string MatrixName();
  std::string MatrixOperand();
  std::string DeterminantOptions();

  void ApplyMutations();

  RandomSource random_;
  SessionModel model_;
  std::vector<std::string> lines_;
  std::vector<std::string> pendingAnswers_;
  std::vector<std::string> assigned_;  // variables the session has given a value
  std::vector<std::string> polyVars_;  // polynomial variables the session has asked for
  std::vector<std::string> arrays_;    // arrays the session has declared or assigned
  std::vector<std::string> matrices_;  // arrays the determinant statements stored a matrix in
};

// Token-level mutations of one line: deletion, duplication, exchange of neighbours,
// truncation, insertion of a stray token.
std::string MutateLine(const std::string& line, RandomSource& random);

}  // namespace zandrel_fuzz
