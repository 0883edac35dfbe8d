// User functions: definitions with value, '^' and array parameters, recursive and nested calls,
// Return, Compile, calls that cancel or create what their caller holds, cancelling functions
// and the function listing.
#include <string>

#include "session_generator.h"

namespace zandrel_fuzz {

namespace {

// Each definition ends with a full stop. Fa recurses with a stopping case and Fe without one. Fb
// takes its first parameter with "^", and Fc indexes the array it is given. Fh names itself after
// "@" in its own body, and Fi declares a polynomial variable.
const std::vector<std::string> kDefinitions = {
    "Function Fa(n) = if n < 2 then n else Fa(n - 1) + Fa(n - 2) fi.",
    "Function Fb(^a, b) = a := a + b; Return(a*b).",
    "Function Fc(z) = z[1, 1] := 7; Trace[z].",
    "Function Fd = Compile; q := q + 1.",
    "Function Fe(n) = Fe(n + 1).",
    "Function Ff(x, y) = @[z]; x + y.",
    "Function Fg(n) = for i = 1 to n do s := s + i od; s.",
    "Function Fh(^v) = @Fh; v := 0.",
    "Function Fi(w) = &(J = t); w + t.",
    "Function Fj(u) = Array z[2, 2]; [z] := [[u, 1], [2, u]]; Sum[z]."};

// Some calls pass a literal to Fb's "^" parameter, give Fa no argument, or name Fk, which no
// definition declares. A call may also be drawn before its definition has been emitted.
const std::vector<std::string> kCalls = {"Fa(12)", "Fa(-3)", "Fb(q, 3)", "Fb(z[1, 1], 2)", "Fc([z])", "Fc([nothing])",
                                         "Fd", "Fe(1)", "Ff(1, 2)", "Fg(50)", "Fh(q)", "Fi(2)", "Fj(5)", "Fb(3, 4)",
                                         "Fa", "Fk(1)"};

}  // namespace

void SessionGenerator::EmitFunctionStatement() {
  // The weights add to 35, so bare calls (14) come up most often and definitions (10) next.
  switch (random_.Weighted({10, 14, 4, 3, 2, 2})) {
    case 0: return Emit(random_.Pick(kDefinitions));
    case 1: return Emit(random_.Pick(kCalls) + random_.Pick({";", ":", " + 1;", " * " + Expression(1) + ";"}));
    // These set up q, s and z, which Fd, Fg, Fb, Fc and Fj read or change.
    case 2: return Emit(random_.Pick({"q := 2;", "s := 0;", "Array z[2, 2];", "[z] := [[1, 2], [3, 4]];"}));
    case 3: return Emit(random_.Pick({"@Fa;", "@<Fa>;", "@(Fb, Fc);"}));
    case 4: return Emit(random_.Pick({"&f;", "&F;", "&f:", "&(f = Fa);"}));
    // x is not added to assigned_, unlike the other assignments.
    default: return Emit("x := " + random_.Pick(kCalls) + " + " + random_.Pick(kCalls) + ";");
  }
}

}  // namespace zandrel_fuzz
