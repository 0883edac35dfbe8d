// Values and expressions of generated statements.
#include <algorithm>
#include <string>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

const std::vector<std::string> kVariableNames = {"a", "b", "c", "x", "y", "z", "s", "k", "n", "q", "t", "w"};

// Integers at the edges of the representations: the base-2^28 digit, 32-bit words, the
// modulus limit, the two finite fields.
const std::vector<std::string> kEdgeIntegers = {
    "0",        "1",         "-1",         "2",          "3",         "7",        "-5",
    "255",      "256",       "257",        "65535",      "65536",     "65537",    "268435455",
    "268435456", "-268435456", "2147483647", "2147483648", "4294967296", "92000099", "92000100",
    "2^40",     "10^12",     "2^28",       "2^31",       "-2^31",     "2^64",     "10^20",
    "2^28 - 1", "-(2^56)",   "2^100"};

const std::vector<std::string> kRationals = {"1/3", "-2/7", "2^100/3", "1/2^40", "22/7", "-1/2",
                                             "3/4", "1/92000099", "268435455/268435456", "-7/2"};

const std::vector<std::string> kDecimals = {"3.25", ".5", "0.000001", "123456789.987654321", "2.5",
                                            "-0.75", "1.", "0.1", "99999999.99999999"};

// "_" words: reduction switched off for the factor that follows. Most lie inside GF(2^8) or
// GF(2^16); the others lie outside the field, or outside any ring.
const std::vector<std::string> kWordsInside = {"_255", "_0", "_1", "_65535", "_263", "_128", "_(3*85)", "_2"};
const std::vector<std::string> kWordsOutside = {"_300", "_-1", "_70000", "_(2^40)", "_256", "_65536",
                                                "_(-5)", "_(3*100)", "_92000100", "_2^31"};

}  // namespace

std::string SessionGenerator::Variable() {
  if (!assigned_.empty() && random_.Percent(75)) return KnownVariable();
  if (random_.Percent(3)) return "longervarname12";  // longer than a name may be
  return random_.Pick(kVariableNames);
}

std::string SessionGenerator::KnownVariable() {
  if (assigned_.empty()) return "a";
  return random_.Pick(assigned_);
}

std::string SessionGenerator::UnknownVariable() {
  return random_.Pick({"nosuch", "undef", "zz9", "r2d2", "v_"});
}

std::string SessionGenerator::SmallInteger() { return std::to_string(random_.Between(-3, 12)); }

std::string SessionGenerator::EdgeInteger() { return random_.Pick(kEdgeIntegers); }

std::string SessionGenerator::RationalLiteral() { return random_.Pick(kRationals); }

std::string SessionGenerator::DecimalLiteral() { return random_.Pick(kDecimals); }

std::string SessionGenerator::WordLiteral() {
  switch (random_.Weighted({25, 45, 30})) {
    case 0: return "_" + Variable();
    case 1: return random_.Pick(kWordsInside);
    default: return random_.Pick(kWordsOutside);
  }
}

std::string SessionGenerator::NumberLiteral() {
  switch (random_.Weighted({30, 30, 12, 8, 8})) {
    case 0: return SmallInteger();
    case 1: return EdgeInteger();
    case 2: return RationalLiteral();
    case 3: return DecimalLiteral();
    default: return WordLiteral();
  }
}

// A value worth storing in a variable: numbers of every kind, or an expression of other values.
std::string SessionGenerator::ValueText() {
  switch (random_.Weighted({40, 25, 10, 5, 3})) {
    case 0: return NumberLiteral();
    case 1: return Expression(2);
    case 2: return Variable() + random_.Pick({" * 3", "^-1", " + 1/3", "^2", " | 5", " \\ 2", ""});
    case 3: return random_.Pick({"<", "Rand", "RRand", "&T", "&h"});
    default: return QuestionFactor();
  }
}

// A question typed inside an expression; its answer goes on the following line. Questions
// asked by the answer itself are answered after it.
std::string SessionGenerator::QuestionFactor() {
  const std::string name = Variable();
  std::vector<std::string> earlier = std::move(pendingAnswers_);
  pendingAnswers_.clear();
  const std::string answer = random_.Percent(80) ? ValueText() : ErrorExpression();
  earlier.push_back(answer);
  earlier.insert(earlier.end(), pendingAnswers_.begin(), pendingAnswers_.end());
  pendingAnswers_ = std::move(earlier);
  return "?" + name;
}

std::string SessionGenerator::Expression(int depth) {
  std::string text = Term(depth);
  const int terms = depth > 0 ? random_.Weighted({50, 35, 15}) : 0;
  for (int i = 0; i < terms; ++i) text += random_.Pick({" + ", " - ", "+", "-"}) + Term(depth - 1);
  return text;
}

std::string SessionGenerator::Term(int depth) {
  std::string text = Factor(depth);
  const int factors = depth > 0 ? random_.Weighted({55, 35, 10}) : 0;
  for (int i = 0; i < factors; ++i) {
    const std::string op = random_.Pick({" * ", " / ", " \\ ", " | ", "*", "/", " ", " // "});
    const std::string next = Factor(depth - 1);
    // An implicit product needs a factor that cannot be read as part of the one before.
    text += (op == " " ? " (" + next + ")" : op + next);
  }
  return text;
}

std::string SessionGenerator::Factor(int depth) {
  if (depth <= 0) return random_.Percent(50) ? NumberLiteral() : Variable();
  switch (random_.Weighted({18, 20, 8, 4, 5, 3, 3, 1, 2, 6, 3, 1, 1, 9, 3, 1})) {
    case 0: return NumberLiteral();
    case 1: return Variable();
    case 2: return "(" + Expression(depth - 1) + ")";
    case 3: return "-" + Factor(depth - 1);
    case 4: return "_" + Factor(depth - 1);
    case 5: return "|" + Expression(depth - 1) + "|";
    case 6: return "$" + Factor(depth - 1);
    case 7: return random_.Pick({"'A'", "' '", "'z'"});
    case 8: return "<";
    case 9: return BuiltinCall(depth - 1);
    case 10: return SigmaForm(depth - 1);
    // Commands as factors; "&_P" opens a level in mid-expression, and the rest of its line
    // is replayed when that level ends.
    case 11: return random_.Pick({"&T", "&h", "&a", "&C+", "&_r", "&_P", "&e"});
    case 12: return QuestionFactor();
    case 13: return Power(Factor(depth - 1));
    case 14: return Factor(depth - 1) + "!";
    default: {
      // A ring change in the middle of an expression: the operands already evaluated belong
      // to the old ring.
      const std::string command = RingChangeCommand();
      return random_.Pick({"2/5 + ", "x * ", "", "_"}) + command;
    }
  }
}

// Exponents stay small unless the base cannot grow, so that a session does not spend its time
// on legitimately huge powers. (Huge exponents of stored values come from the uses of stored
// values, where the ring is more often modular.)
std::string SessionGenerator::Power(const std::string& base) {
  const bool harmlessBase = base == "0" || base == "1" || base == "-1" || base == "(-1)";
  return base + "^" + Exponent(harmlessBase);
}

std::string SessionGenerator::Exponent(bool large) {
  if (large && random_.Percent(30)) return random_.Pick({"(2^31)", "(2^40)", "268435456", "(10^12)", "(-2^31)"});
  return random_.Pick({"2", "3", "-1", "0", "-2", "10", "(-1)", "28", "(1/2)", "31", "-(3)", "_300"});
}

std::string SessionGenerator::Argument(int depth) {
  switch (random_.Weighted({35, 30, 20, 8, 7})) {
    case 0: return EdgeInteger();
    case 1: return Variable();
    case 2: return Expression(depth);
    case 3: return "^" + Variable();  // by reference
    default: return random_.Pick({"^<", "^%", "<", "1/2", "_300", "0"});
  }
}

// A place a built-in stores into: a variable, or something that is not one.
std::string SessionGenerator::Target() {
  if (random_.Percent(90)) return Variable();
  return random_.Pick({"3", "Q", "x^2", "<", "(q)"});
}

std::string SessionGenerator::BuiltinCall(int depth) {
  const std::string a = Argument(depth);
  const std::string b = Argument(depth);
  switch (random_.Below(20)) {
    case 0: return "GCD(" + a + ", " + b + ")";
    case 1: return "Egcd(" + a + ", " + b + ", " + Target() + ", " + Target() + ")";
    case 2: return "Remainder(" + a + ", " + b + ", " + Target() + ")";
    case 3: return "Divides(" + a + ", " + b + (random_.Percent(50) ? ", " + Target() : "") + ")";
    case 4: return "Bin(" + a + ", " + b + ")";
    case 5: return "Isprime(" + a + ")";
    case 6: return "Prime(" + a + ")";
    case 7: return "Logsize(" + a + ")";
    case 8: return random_.Percent(50) ? "Sqrt(" + a + ")" : "Sqrt " + Factor(0);
    case 9: return random_.Pick({"Numer(", "Denom(", "Number(", "Rational("}) + a + ")";
    case 10: return random_.Pick({"Equal(", "Equalneg("}) + a + ", " + b + ")";
    case 11: return "Equal(Numer(" + a + "), Denom(" + b + "))";
    case 12: return "Move(" + Target() + ", " + Target() + ")";
    case 13: return "Swap(" + Target() + ", " + Target() + ")";
    case 14: return "Return(" + a + ")";
    case 15: return random_.Pick({"Modular", "Modulus", "Numvars", "True", "False", "Rand", "RRand"});
    case 16: return random_.Pick({"Chart", "Plot(1)", "Gcd(4, 6)", "Deg(3)", "Content(" + a + ")"});
    case 17: return "GCD(" + a + ")";
    case 18: return "Egcd(" + a + ", " + b + ", s t)";
    default: return "Prime(" + a + ") + Isprime(" + b + ")";
  }
}

// An expression that fails with an error (not one of the two that only warn at a nested
// level, undefined variables and division by zero).
std::string SessionGenerator::ErrorExpression() {
  std::vector<std::string> errors = {"Bin(3)", "Sqrt(-4)", "Prime(0)", "Isprime(1)", "GCD(1/2, 3)",
                                     "(1 + 2", "'ab'", "Divides(0, 5)", "2*/3", "Remainder(7, 0, q)",
                                     "Sigma<i=1,3>(i]", "Isprime(2^31)", "Move(x^2, y)", "2^(1/2)",
                                     "Sqrt(1/4)", "Prime(2^40)", "Bin(2000, 1000)", "3!!!!!"};
  if (model_.Modular()) errors.insert(errors.end(), {"2.5", "_Egcd(3, 5, s, t)", "$3"});
  if (model_.InField()) errors.insert(errors.end(), {"5!", "Sqrt _300"});
  return random_.Pick(errors);
}

// A whole statement that fails: bad commands, bad syntax, bad arguments.
std::string SessionGenerator::ErrorStatement() {
  if (random_.Percent(50)) return ErrorExpression();
  return random_.Pick({"&k", "&abc", "&_z", "&_i", "fi", "od", "else", ")", "&(a = 2)", "&(q = 1)",
                       "&v", "?X", "&_m(a", "!!('a' 1)", "x :+ 2^28", "nosuch + 1", "5/(3-3)",
                       "x := 1/0", "&(t 1)", "&(e = -1)", "@", "@(x y)", "&o", "[", "%[5000]"});
}

}  // namespace zandrel_fuzz
