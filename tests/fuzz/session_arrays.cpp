// Array statements: declarations dense and sparse at edge sizes, elements read and stored with
// either initial index, literals, generators, index ranges, sums, products, powers, joins,
// transposes and diagonals, assignments under every target rule, conversion to sparse, the
// array built-ins, polynomials at a matrix, and cancelling while other arrays shift in the store.
#include <string>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

// Fallback names for ArrayName, drawn while no array is recorded and in 15 percent of later calls,
// so statements also reach names the session never declared.
const std::vector<std::string> kArrayNames = {"a", "b", "m", "s", "v", "w1"};

// Returned whole by ArrayOperand: square and single-row matrices, ragged rows as in "[[1, 2],
// [3]]", a string, an empty literal, generator forms with a step or two index ranges, and the
// unclosed "[<]".
const std::vector<std::string> kLiterals = {"[[1, 2], [3, 4]]", "[[0, 1, 2]]", "[(5, 6, 7)]", "[[1/2, -3], [x, 0]]",
                                            "[[1, [2, 5], [3, 7]] [2, [1, 4]]]", "[[5]]", "[[1, 2], [3]]",
                                            "[<i = 1, 4> i^2]", "[<i = 1, 3><j = 1, 3> i - j]", "[<i = 0, 2> i]",
                                            "[<i = 1, 5, 2><j = 2, 3> i*j]", "\"abc\"", "[3]", "[]", "[Rand]",
                                            "[RRand]", "[<]"};

const std::vector<std::string> kUnaryForms = {"Trans ", "Diag ", "-", "$", "Adjoint "};

const std::vector<std::string> kScalarBuiltins = {"Sum", "Trace", "Iszero", "Cols", "Deg", "Det", "Lcm", "Killdenom"};

}  // namespace

// Once arrays_ holds names, a recorded one comes 85 percent of the time; arrays_ keeps duplicates,
// so a name recorded often is picked more often.
std::string SessionGenerator::ArrayName() {
  if (arrays_.empty() || random_.Percent(15)) return random_.Pick(kArrayNames);
  return random_.Pick(arrays_);
}

std::string SessionGenerator::ArrayRange() {
  // Each call draws afresh, so the two ends of a range are independent and may come reversed, as
  // in "[4~0]"; -1 lies below both initial indices.
  const auto bound = [this] { return std::to_string(random_.Between(-1, 5)); };
  // The weights sum to 19, so about 6 calls in 19 add no index and the name stands for the whole
  // array.
  switch (random_.Weighted({6, 3, 3, 2, 2, 2, 1})) {
    case 0: return "";
    case 1: return "[" + bound() + "]";
    case 2: return "[" + bound() + "~" + bound() + "]";
    case 3: return "[" + bound() + "~, " + bound() + "]";
    case 4: return "[~" + bound() + ", ~" + bound() + "]";
    case 5: return "[, " + bound() + "]";
    default: return "[" + Expression(1) + "]";
  }
}

std::string SessionGenerator::ArrayOperand(int depth) {
  // The leaf is taken at depth 0 or in 30 percent of calls: 55 percent a bracketed name with an
  // optional range, otherwise a fixed literal.
  if (depth <= 0 || random_.Percent(30)) {
    if (random_.Percent(55)) return "[" + ArrayName() + ArrayRange() + "]";
    return random_.Pick(kLiterals);
  }
  // Both operands are built before the form is chosen, so the draws for b are spent even where
  // only a is used; depth 3 builds up to 8 leaves.
  const std::string a = ArrayOperand(depth - 1), b = ArrayOperand(depth - 1);
  switch (random_.Weighted({8, 6, 8, 5, 4, 5, 4, 3, 3, 2, 2, 2, 2})) {
    case 0: return "(" + a + " + " + b + ")";
    case 1: return "(" + a + " - " + b + ")";
    case 2: return "(" + a + " * " + b + ")";
    case 3: return SmallInteger() + " * " + a;
    case 4: return "(" + a + " _ " + b + ")";
    case 5: return "(" + a + ")^" + random_.Pick({"0", "1", "2", "3", "-1", "17", "100"});
    case 6: return random_.Pick(kUnaryForms) + "(" + a + ")";
    case 7: return "(" + PolyExpression(1) + ")#" + a;
    case 8: return "(" + a + ")#(" + PolyVariable() + " = " + SmallInteger() + ")";
    case 9: return "Altmult(" + a + ", " + b + ")";
    case 10: return "Altpower(" + a + ", " + std::to_string(random_.Between(-1, 5)) + ")";
    case 11: return "MPowermod(" + a + ", " + std::to_string(random_.Between(-1, 20)) + ", " +
                    random_.Pick({"7", "0", "-3", "x^2 + 1", "2x + 1"}) + ")";
    default: return "|" + a + "|";
  }
}

// The one or two dimensions are drawn independently, among them 0, -1, x and values beside 250,
// 1024 and 2^20; 35 percent of declarations are sparse.
void SessionGenerator::EmitArrayDeclaration() {
  const std::string name = ArrayName();
  const auto dimension = [this] {
    return random_.Pick({"1", "2", "3", "4", "0", "-1", "250", "251", "x", "1024", "1025", "2^20 + 1"});
  };
  std::string text = "Array " + name + "[" + dimension();
  if (random_.Percent(70)) text += ", " + dimension();
  text += "]";
  if (random_.Percent(35)) text += " Sparse";
  // Recorded whatever the dimensions, so later statements also use names whose declaration the
  // session may have refused.
  arrays_.push_back(name);
  Emit(text + ";");
}

void SessionGenerator::EmitArrayStatement() {
  // The name and element are drawn on every call, before the case; case 0 draws its own name
  // instead.
  const std::string name = ArrayName();
  const std::string element = name + "[" + std::to_string(random_.Between(-1, 4)) +
                              (random_.Percent(70) ? ", " + std::to_string(random_.Between(0, 4)) : "") + "]";
  switch (random_.Weighted({10, 14, 12, 10, 6, 4, 4, 4, 5, 3, 3, 3, 3, 2, 3})) {
    case 0: return EmitArrayDeclaration();
    case 1: {
      // Recorded even when the target carries a range, so a store into part of an array also marks
      // the name.
      arrays_.push_back(name);
      return Emit("[" + name + ArrayRange() + "] := " + ArrayOperand(random_.Between(0, 3)) + random_.Pick({";", ":"}));
    }
    case 2: return Emit(ArrayOperand(random_.Between(0, 3)) + ";");
    case 3: return Emit(element + random_.Pick({" := ", " :+ ", " :- "}) + Expression(1) + ";");
    case 4: return Emit(element + " + " + Expression(1) + ";");
    case 5: return Emit("Diag [" + name + ArrayRange() + "] := " + ArrayOperand(1) + ";");
    case 6: return Emit("Sparse[" + name + "];");
    case 7: return Emit(random_.Pick({"@[" + name + "];", "@[*" + name + "];", "@<[" + name + "]>;", "@[**];"}));
    case 8: return Emit(random_.Pick(kScalarBuiltins) + "[" + name + "];");
    case 9: return Emit(random_.Pick({"Swaprows", "Swapcols"}) + std::string("([") + name + "], " +
                        std::to_string(random_.Between(0, 4)) + ", " + std::to_string(random_.Between(0, 4)) + ");");
    case 10: return Emit("!(" + std::string("[") + name + ArrayRange() + "]" +
                         random_.Pick({"", ":2", ":char", ":0"}) + ");");
    case 11: return Emit(random_.Pick({"&a;", "&v;", "&v:", "&(a = 0);", "&(a = 1);"}));
    case 12: return Emit("%[" + std::to_string(random_.Between(0, 3)) + "] := [" + name + "];");
    case 13: return Emit("Rname[" + ArrayName() + "] := '[" + name + "]';");
    default: return Emit("Recoef(" + element + ", " + std::to_string(random_.Between(0, 2)) + ") := " +
                         PolyExpression(1) + ";");
  }
}

}  // namespace zandrel_fuzz
