// Poly mod out and the finite-field built-ins: modding polynomials installed and removed (binomial
// and general, fields and not, with auxiliary prime lists good and bad, in both forms), values of
// every kind stored before the change, arithmetic and quotients in the field levels, ring changes
// with fields in force, and the powers, square-free decompositions, factorisations,
// irreducibility tests and p-th roots of polynomials.
#include <string>
#include <vector>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

// Most of these are in t. Some are not monic, have degree one, are a bare power of t, name x or s,
// or contain negative powers, so both accepted and refused installations occur.
const std::vector<std::string> kModdingPolynomials = {
    "t^2 + 1",      "t^2 - 2",   "t^3 - 2",        "t^2 + t + 1", "t^5 + t + 1", "t^2 - 1",   "t^4 + 1",
    "t^12 + 3*t^7 - 5*t^3 + t + 7", "t^2",       "t^3 + 0*t",   "2*t^2 + 1",  "t",         "t + 1", "-t",
    "x^2 + 1",      "x^2 + t",   "t^2 + 1/t",      "t^(-1) + t^2", "s^2 - 3",    "s^3 + s + 1"};
// The flag follows a comma after the polynomial. The empty entry means no flag, and ", 1" appears
// twice so that it is drawn twice as often.
const std::vector<std::string> kFieldFlags = {"", ", 1", ", 1", ", 0", ", x", ", 1/2"};
// Three of the eleven entries are empty, so most installations have no auxiliary list. The others
// include a doubled colon, a repeated 41, a missing comma and 2^40.
const std::vector<std::string> kAuxLists = {"",        "",           "",         " : 3, 7 : 41, 9", " : 3",
                                            " :: 41, 9", " : 4",       " : 3, 7 : 41, 41", " : 3 : 41 9",
                                            " : 2^40",   " : 3 : 13, 5"};

// The elements are in t and s, including quotients and a negative power.
const std::vector<std::string> kFieldElements = {"t", "t + 1", "2*t - 3", "t^2", "t^3 + t", "1/(t + 1)", "s*t + 1",
                                                 "(t + 2)/(t - 1)", "t^(-1)"};

}  // namespace

void SessionGenerator::EmitModOutStatement() {
  // The thirteen weights add to 95, and installing a modding polynomial (18) is chosen most often.
  switch (random_.Weighted({18, 6, 14, 10, 8, 6, 8, 5, 5, 4, 4, 4, 3})) {
    case 0: {
      // t and s are each declared with 70% probability and pushed onto polyVars_, so PolyVariable
      // can reuse them later. The polynomial drawn next may still name a variable that was not
      // declared.
      for (const char* name : {"t", "s"}) {
        if (random_.Percent(70)) {
          polyVars_.push_back(name);
          Emit(std::string("&(J = ") + name + ");");
        }
      }
      // The polynomial, the flag and the auxiliary list are drawn independently, so any
      // combination can occur.
      return Emit("&(P = " + random_.Pick(kModdingPolynomials) + random_.Pick(kFieldFlags) + random_.Pick(kAuxLists) +
                  ");");
    }
    case 1: return Emit("&(P = -" + random_.Pick({"t", "s", "x", "t^2", "2*t"}) + random_.Pick({"", ", 1"}) + ");");
    case 2: {
      const std::string name = Variable();
      // The name is recorded before the value is built, so the belief holds even if the assignment
      // fails.
      assigned_.push_back(name);
      return Emit(name + " := " + random_.Pick(kFieldElements) + " * (" + PolyExpression(random_.Between(0, 2)) + ")" +
                  random_.Pick({";", ":"}));
    }
    case 3: return Emit("(" + random_.Pick(kFieldElements) + ")^" + random_.Pick({"2", "5", "-1", "-3", "100", "2^31"}) +
                        ";");
    case 4: return Emit("1/(" + random_.Pick(kFieldElements) + " + " + PolyExpression(1) + ");");
    // Emit splits the text at the line break, so the polynomial and flag form their own line after
    // "&P".
    case 5: return Emit("&P\n" + random_.Pick(kModdingPolynomials) + random_.Pick(kFieldFlags));
    // The exponents include 0, -1, a non-integer "x" and 10^20. The optional third argument is
    // absent, a number, 0 or a polynomial.
    case 6: return Emit("Powermod(" + PolyExpression(random_.Between(0, 2)) + ", " +
                        random_.Pick({"3", "10^20", "2^28 + 5", "0", "-1", "92000099^2", "x"}) +
                        random_.Pick({std::string(""), ", 7", ", " + PolyVariable() + "^2 + 1", ", t^3 - t + 1",
                                      ", 2*x^2 + 1", ", 0"}) +
                        ");");
    // The result goes into an array named in brackets, with an optional trailing number from -1 to
    // 5.
    case 7: return Emit(random_.Pick({"Factor", "Sqfree"}) + std::string("(") + PolyExpression(random_.Between(1, 3)) +
                        ", [" + random_.Pick({"f", "g", "f2"}) + "]" + random_.Pick({"", ", 0", ", 1", ", -1", ", 5"}) +
                        ");");
    case 8: return Emit("Irred(" + PolyExpression(random_.Between(1, 3)) + random_.Pick({"", ", 0", ", 1", ", 7"}) + ");");
    case 9: return Emit("Pfroot(" + random_.Pick(kFieldElements) + ");");
    case 10: return Emit(random_.Pick({"&g", "&l", "&A\n20", "&X\n300", "&V"}));
    // This changes the ground ring while a modding polynomial may still be in force, including 256
    // and _i.
    case 11: return Emit(random_.Pick({"&(p = 3);", "&(p = 7);", "&(p = 5);", "&(p = 2);", "&(p = _i);", "&(p = 256);"}));
    default: return Emit("Det(" + MatrixOperand() + ");");
  }
}

}  // namespace zandrel_fuzz
