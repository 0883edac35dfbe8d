// Polynomial statements: variables created and cancelled while values are stored, expressions in
// them (sums, products, powers, quotients, remainders, derivatives, substitutions, gcds), the
// polynomial built-ins, coefficients set in place, the gcd stash, the read-in of "&_n" and the
// display settings.
#include <string>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

// "t" is shared with the mod-out statements, and "x" is also a scalar variable name.
const std::vector<std::string> kPolyVarNames = {"u", "v", "t", "p_1", "x", "y"};

// Case 10 applies each of these to a single operand.
const std::vector<std::string> kBuiltins = {"Deg", "Codeg", "Lcoef", "Flcoef", "Nlcoef", "Lterm", "Lmono", "Level",
                                           "Height", "Terms", "Numcont", "Logsize", "Numer", "Denom", "Raise",
                                           "Lower", "Killdenom"};

// Each line is "&_n" followed by a polynomial. Some name w, which is never declared here, and some
// use negative, zero or 2147483648 exponents.
const std::vector<std::string> kReadIn = {"&_n 3u^2 + 2", "&_n (v + 1)u - 4", "&_n u^2 + u^3", "&_n u^0",
                                          "&_n (2)u / (u + 1)", "&_n 0 / u", "&_n w^2", "&_n -u^-2 + 1",
                                          "&_n (v^2 - 1)u^2 + (3)u", "&_n u^2147483648"};

}  // namespace

std::string SessionGenerator::PolyVariable() {
  // Fixed names are used when none has been declared, and in 10% of cases otherwise, so undeclared
  // variables also turn up.
  if (polyVars_.empty() || random_.Percent(10)) return random_.Pick(kPolyVarNames);
  return random_.Pick(polyVars_);
}

std::string SessionGenerator::PolyExpression(int depth) {
  // A depth of 0 gives a leaf: a variable in 60% of cases, otherwise an integer from -3 to 12.
  if (depth <= 0) return random_.Percent(60) ? PolyVariable() : SmallInteger();
  // Both operands are built before the operator is chosen, so cases that ignore b still consume
  // its draws. At depth 2 this draws four leaves.
  const std::string a = PolyExpression(depth - 1), b = PolyExpression(depth - 1);
  // The seventeen weights add to 90, and sums and products (12 each) lead.
  switch (random_.Weighted({12, 10, 12, 8, 5, 5, 5, 4, 4, 6, 3, 3, 2, 3, 4, 2, 2})) {
    case 0: return "(" + a + " + " + b + ")";
    case 1: return "(" + a + " - " + b + ")";
    case 2: return "(" + a + ")*(" + b + ")";
    case 3: return "(" + a + ")^" + std::to_string(random_.Between(0, 9));
    case 4: return "(" + a + ")//(" + b + ")";
    case 5: return "(" + a + ") | (" + b + ")";
    case 6: return "(" + a + ") \\ (" + b + ")";
    case 7: return "(" + a + ")\"";
    // The "#" form substitutes b for a variable that may be absent from a.
    case 8: return "(" + a + ")#(" + PolyVariable() + " = " + b + ")";
    case 9: return "(" + a + ")/(" + b + ")";
    case 10: return random_.Pick(kBuiltins) + "(" + a + ")";
    case 11: return "Coef(" + a + ", " + std::to_string(random_.Between(0, 4)) + ")";
    // These exponents are negative or large, unlike the 0 to 9 of case 3.
    case 12: return "(" + a + ")^" + random_.Pick({"-1", "-2", "100", "27", "65536", "2^31"});
    case 13: return NumberLiteral();
    case 14: return "GCD(" + a + ", " + b + ")";
    case 15: return "Content(" + a + random_.Pick({std::string(""), ", " + PolyVariable(), ", 2"}) + ")";
    default: return "Deriv(" + a + ", " + PolyVariable() + ", " + std::to_string(random_.Between(0, 3)) + ")";
  }
}

void SessionGenerator::EmitPolynomialStatement() {
  // The weights add to 87, and storing a polynomial in a variable (30) is chosen most often.
  switch (random_.Weighted({14, 5, 30, 10, 6, 6, 5, 4, 3, 2, 2})) {
    case 0: {
      const std::string name = PolyVariable();
      // The name is pushed even if it is already there, so a declared name can appear twice and is
      // then picked more often.
      polyVars_.push_back(name);
      return Emit("&(J = " + name + ");");
    }
    // This form leaves polyVars_ unchanged, so the belief can keep a name this line may cancel.
    case 1: return Emit("&(J = -" + PolyVariable() + ");");
    case 2: {
      const std::string name = Variable();
      // The name is recorded as assigned before the expression is drawn.
      assigned_.push_back(name);
      return Emit(name + " := " + PolyExpression(random_.Between(1, 3)) + random_.Pick({";", ":"}));
    }
    case 3: return Emit(PolyExpression(random_.Between(1, 4)) + ";");
    case 4: return Emit(random_.Pick(kReadIn) + ";");
    case 5: return Emit(random_.Pick({"&l;", "&_l;", "&U;", "&(~ = 30);", "&(~ = 86);", "&H;", "&(J = -Var 1);"}));
    case 6: return Emit(random_.Pick({"Divides", "Pdivides"}) + std::string("(") + PolyExpression(1) + ", " +
                        PolyExpression(2) + ");");
    case 7: return Emit("Remainder(" + PolyExpression(2) + ", " + PolyExpression(1) + ", " + Variable() + ");");
    case 8: return Emit("Egcd(" + PolyExpression(2) + ", " + PolyExpression(2) + ", " + Variable() + ", " + Variable() +
                        ");");
    case 9: {
      // An empty part gives a plain variable. Otherwise the variable is wrapped in Numer( or
      // Denom( and closed by the parenthesis added on the next line.
      const std::string part = random_.Pick({"", "Numer(", "Denom("});
      const std::string target = part + Variable() + (part.empty() ? "" : ")");
      // The second index runs from -1 to 2, so a negative position is sometimes given.
      return Emit("Recoef(" + target + ", " + std::to_string(random_.Between(0, 3)) + ", " +
                  std::to_string(random_.Between(-1, 2)) + ") := " + PolyExpression(1) + ";");
    }
    default: return Emit(random_.Pick({"&C+;", "&C-;"}));
  }
}

}  // namespace zandrel_fuzz
