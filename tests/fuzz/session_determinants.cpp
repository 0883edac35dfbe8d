// Determinant and elimination statements: small square and rectangular matrices (singular ones
// included) over whatever ring the session is in, with integer, rational, polynomial, quotient
// or "_" word entries, and now and then a 40 x 40 integer matrix from a generator; determinants
// with odd options, inverses and negative powers, quotients by a square array, adjoints, the
// reduced row echelon form and fraction-free LU with any number of outputs; and the settings
// that steer the choice of method (the cut-off, the Gauss-Bareiss and adjoint-CRT switches,
// informative comments), typed as commands or answered to their questions.
#include <algorithm>
#include <string>
#include <vector>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

const std::vector<std::string> kMatrixNames = {"a", "b", "c", "g", "m2", "big"};
const std::vector<std::string> kOutputNames = {"t", "u", "p1", "l1", "r1", "r2", "c1", "d1"};

const std::vector<std::string> kLargeIntegers = {"2^64 + 13", "-2^31", "10^40 + 1", "92000099", "65537", "2^100"};
const std::vector<std::string> kSmallRationals = {"1/2", "-2/3", "5/7", "1/92000099", "3/4", "-7/2", "2^70/3"};

// Generators of a 40 x 40 integer matrix: of full rank (small residues, gcds, binomials with
// determinant 1, powers with a huge determinant) and of low rank.
const std::vector<std::string> kLargeGenerators = {"(i^2*j + 7*j^3) | 101", "(i^2*j + 7*j^3) | 101", "GCD(i, j)",
                                                   "Bin(i + j - 2, i - 1)", "i^(j - 1)", "i + j",
                                                   "3*i^2 - j^3 + i*j"};

const std::vector<std::string> kKnownFactors = {"13", "-6", "0", "1", "1/2", "x", "x + 1", "2^70", "_3", "-1"};
const std::vector<std::string> kDegrees = {"0", "-1", "2", "3", "40", "2^31", "x", "1/2"};
const std::vector<std::string> kPowers = {"0", "1", "2", "3", "-4", "100", "x"};

const std::vector<std::string> kCutoffs = {"-1", "0", "1", "2", "3", "4", "5", "7", "50", "51", "80", "2^31", "-2^31",
                                           "x", "1/2"};
const std::vector<std::string> kSwitchValues = {"0", "1", "2", "-1", "2^31"};

}  // namespace

void SessionGenerator::EmitDeterminantStatement() {
  const bool noMatrixYet = matrices_.empty() && random_.Percent(80);
  switch (noMatrixYet ? 0 : random_.Weighted({12, 8, 6, 6, 4, 4, 5, 5, 5, 7, 1, 3})) {
    case 0: return EmitMatrixAssignment();
    case 1: return Emit("Det" + random_.Pick({"", " "}) + MatrixOperand() + random_.Pick({";", ":"}));
    case 2: return Emit("Det(" + MatrixOperand() + DeterminantOptions() + ");");
    case 3: return EmitInverse();
    case 4: {
      const std::string dividend = random_.Percent(70) ? MatrixOperand() : SmallInteger();
      return EmitResult("(" + dividend + ")/" + MatrixOperand());
    }
    case 5: {
      const std::string operand = MatrixOperand();
      return EmitResult(random_.Percent(50) ? "Adjoint " + operand : "Adjoint(" + operand + ")");
    }
    case 6: return EmitElimination("Redrowech", OutputCount(0, 2));
    case 7: return EmitElimination("FFLU", OutputCount(2, 4));
    case 8: return EmitElimination("FFLUC", OutputCount(2, 6));
    case 9: return EmitEliminationSetting();
    case 10: return EmitLargeMatrix();
    default: return Emit("![" + MatrixName() + "]" + random_.Pick({";", ""}));
  }
}

// A stored matrix of a ring-dependent kind; polynomial entries first ask for a variable.
void SessionGenerator::EmitMatrixAssignment() {
  const std::string name = random_.Percent(70) ? random_.Pick(kMatrixNames) : ArrayName();
  const int rows = random_.Weighted({1, 5, 8, 8, 6, 3, 2, 1, 1});
  const int columns = random_.Percent(70) ? rows : random_.Between(0, 8);
  const std::string literal = MatrixLiteral(rows, columns);
  arrays_.push_back(name);
  matrices_.push_back(name);
  Emit("[" + name + "] := " + literal + random_.Pick({":", ";"}));
}

// Mostly entries of one kind, chosen to suit the ring; a few entries of another kind mixed in.
std::string SessionGenerator::MatrixLiteral(int rows, int columns) {
  if (rows == 0 || columns == 0) return random_.Pick({"[]", "[[]]", "[[], []]"});
  const EntryKind kind = EntryKindForRing();
  if (kind == EntryKind::Polynomial || kind == EntryKind::Quotient) EnsurePolyVariable();
  std::vector<std::vector<std::string>> entries(rows);
  for (auto& row : entries) {
    for (int j = 0; j < columns; ++j) row.push_back(MatrixEntry(random_.Percent(8) ? EntryKind::Integer : kind));
  }
  MakeSingular(entries);
  std::string text = "[";
  for (int i = 0; i < rows; ++i) {
    text += i == 0 ? "[" : ", [";
    for (int j = 0; j < columns; ++j) text += (j == 0 ? "" : ", ") + entries[i][j];
    text += "]";
  }
  return text + "]";
}

// Words only in the finite fields; few rationals in modular arithmetic, where most have no residue.
SessionGenerator::EntryKind SessionGenerator::EntryKindForRing() {
  if (model_.InField()) {
    const EntryKind kinds[] = {EntryKind::Word, EntryKind::Integer, EntryKind::Polynomial};
    return kinds[random_.Weighted({40, 48, 12})];
  }
  const EntryKind kinds[] = {EntryKind::Integer, EntryKind::Rational, EntryKind::Polynomial, EntryKind::Quotient};
  return kinds[random_.Weighted({50, model_.Modular() ? 4 : 18, 18, 8})];
}

// Sometimes a repeated row, a zero row, a zero column or a multiple of the first row.
void SessionGenerator::MakeSingular(std::vector<std::vector<std::string>>& entries) {
  const int rows = static_cast<int>(entries.size());
  if (rows < 2 || !random_.Percent(25)) return;
  const int target = random_.Between(1, rows - 1);
  switch (random_.Weighted({4, 3, 2, 2})) {
    case 0: entries[target] = entries[0]; break;
    case 1:
      for (std::string& entry : entries[target]) entry = "0";
      break;
    case 2: {
      const int column = random_.Below(static_cast<int>(entries[0].size()));
      for (auto& row : entries) row[column] = "0";
      break;
    }
    default:
      for (size_t j = 0; j < entries[0].size(); ++j) entries[target][j] = "2*(" + entries[0][j] + ")";
  }
}

std::string SessionGenerator::MatrixEntry(EntryKind kind) {
  switch (kind) {
    case EntryKind::Integer:
      if (random_.Percent(5)) return random_.Pick(kLargeIntegers);
      return random_.Percent(25) ? "0" : SmallInteger();
    case EntryKind::Rational: return random_.Percent(50) ? random_.Pick(kSmallRationals) : SmallInteger();
    case EntryKind::Polynomial: return random_.Percent(30) ? SmallInteger() : PolyExpression(random_.Between(0, 1));
    case EntryKind::Quotient:
      if (random_.Percent(50)) return PolyExpression(1);
      return "(" + PolyExpression(1) + ")/(" + PolyVariable() + " + " + std::to_string(random_.Between(1, 5)) + ")";
    default: return random_.Percent(85) ? random_.Pick({"_2", "_3", "_128", "_255", "_0", "_1"}) : WordLiteral();
  }
}

// Polynomial entries read as polynomials only once a variable has been asked for.
void SessionGenerator::EnsurePolyVariable() {
  if (!polyVars_.empty() && random_.Percent(90)) return;
  const std::string name = random_.Pick({"x", "y"});
  polyVars_.push_back(name);
  Emit("&(J = " + name + ");");
}

// Mostly a matrix the determinant statements stored, sometimes another array or a name never used.
std::string SessionGenerator::MatrixName() {
  if (!matrices_.empty() && random_.Percent(85)) return random_.Pick(matrices_);
  if (!arrays_.empty() && random_.Percent(70)) return random_.Pick(arrays_);
  return random_.Pick(kMatrixNames);
}

// Mostly a stored matrix, sometimes one of its blocks, a literal or a sum.
std::string SessionGenerator::MatrixOperand() {
  const std::string name = MatrixName();
  switch (random_.Weighted({70, 8, 10, 5, 4, 3})) {
    case 0: return "[" + name + "]";
    case 1: return "[" + name + "[1~" + std::to_string(random_.Between(1, 3)) + ", 1~" +
                   std::to_string(random_.Between(1, 3)) + "]]";
    case 2: {
      const int size = random_.Between(1, 4);
      return MatrixLiteral(size, random_.Percent(85) ? size : random_.Between(1, 4));
    }
    case 3: return "([" + name + "] + [" + name + "])";
    case 4: return "Trans [" + name + "]";
    default: return random_.Pick({"7", "x", "\"abc\"", "[zz]", name});
  }
}

// The known factor, the degree and the power, any of them left out; sometimes one too many.
std::string SessionGenerator::DeterminantOptions() {
  const int count = random_.Weighted({1, 4, 3, 4, 1});
  const auto option = [this](const std::vector<std::string>& values) {
    return random_.Percent(25) ? std::string() : random_.Pick(values);
  };
  std::string text;
  if (count >= 1) text += ", " + option(kKnownFactors);
  if (count >= 2) text += ", " + option(kDegrees);
  if (count >= 3) text += ", " + option(kPowers);
  if (count >= 4) text += ", " + option(kPowers);
  return text;
}

void SessionGenerator::EmitInverse() {
  const std::string power = random_.Pick({"-1", "-1", "-2", "-3", "-17"});
  const std::string base = MatrixOperand();
  if (random_.Percent(20)) return Emit("Altpower(" + base + ", " + power + ");");
  EmitResult("(" + base + ")^" + power);
}

// A matrix result, shown or stored (at times over its own operand).
void SessionGenerator::EmitResult(const std::string& expression) {
  if (random_.Percent(35)) return Emit(expression + ";");
  const std::string name = random_.Percent(60) ? random_.Pick(kMatrixNames) : ArrayName();
  arrays_.push_back(name);
  matrices_.push_back(name);
  Emit("[" + name + "] := " + expression + random_.Pick({";", ":"}));
}

// Mostly a count of outputs the built-in accepts, sometimes one too few or too many.
int SessionGenerator::OutputCount(int fewest, int most) {
  if (random_.Percent(90)) return random_.Between(fewest, most);
  return random_.Percent(50) ? std::max(fewest - 1, 0) : most + 1;
}

// The matrix, then `outputs` arrays it fills; an output is now and then left out, named like
// the matrix or another output, or not an array name at all. The built-ins take only whole named
// arrays, so the matrix is mostly one.
void SessionGenerator::EmitElimination(const std::string& builtin, int outputs) {
  std::string text = builtin + "(" + (random_.Percent(90) ? "[" + MatrixName() + "]" : MatrixOperand());
  for (int i = 0; i < outputs; ++i) {
    std::string output;
    switch (random_.Weighted({80, 6, 6, 4, 2, 2})) {
      case 0: output = "[" + kOutputNames[static_cast<size_t>(i) % kOutputNames.size()] + "]"; break;
      case 1: output = ""; break;
      case 2: output = "[" + ArrayName() + "]"; break;
      case 3: output = "[" + random_.Pick(kOutputNames) + "]"; break;
      case 4: output = random_.Pick({"3", "t", "[t[1]]", "[t"}); break;
      default: output = random_.Pick(kOutputNames) + "[1, 1]";
    }
    if (output.size() > 2 && output.front() == '[' && output.back() == ']') {
      arrays_.push_back(output.substr(1, output.size() - 2));
    }
    text += ", " + output;
  }
  Emit(text + ")" + random_.Pick({"", ";", ":"}));
  if (random_.Percent(40) && !arrays_.empty()) Emit("![" + random_.Pick(arrays_) + "]");
}

void SessionGenerator::EmitEliminationSetting() {
  switch (random_.Weighted({8, 5, 4, 4, 2, 2})) {
    case 0: return Emit("&(D = " + random_.Pick(kCutoffs) + ")");
    case 1: return Emit("&(K = " + random_.Pick(kSwitchValues) + ")");
    case 2: return Emit("&I");
    case 3: return Emit("&V");
    case 4:
      Answer(random_.Pick(kCutoffs));
      return Emit("&D");
    default:
      Answer(random_.Pick(kSwitchValues));
      return Emit("&K");
  }
}

// A 40 x 40 integer matrix from a generator, then one computation on it.
void SessionGenerator::EmitLargeMatrix() {
  const std::string name = random_.Pick({"big", "big", "a"});
  arrays_.push_back(name);
  matrices_.push_back(name);
  Emit("[" + name + "] := [<i = 1, 40><j = 1, 40> " + random_.Pick(kLargeGenerators) + "]:");
  const std::string operand = "[" + name + "]";
  switch (random_.Weighted({5, 3, 2, 2, 1})) {
    case 0: return Emit("Det" + operand + ";");
    case 1: return Emit("[c] := " + operand + "^-1: Det([c] * " + operand + ");");
    case 2: return Emit("Redrowech(" + operand + ", [t]);");
    case 3: return Emit("FFLU(" + operand + ", [p1], [l1]);");
    default: return Emit("Det(" + operand + DeterminantOptions() + ");");
  }
}

}  // namespace zandrel_fuzz
