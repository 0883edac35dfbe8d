// The built-in function table and its dispatcher.
//
// The names of the built-ins are data: funcs.txt, read at start-up, gives for each index 0..N
// a name and optionally an internal name. The dispatcher knows a built-in only by its index, so
// the file must list the names sorted byte by byte with every built-in at the index of its case;
// an entry with an internal name is evaluated through that name instead (the forms "*1", "*55",
// ... that the evaluator handles itself).
#pragma once

#include <cstdint>

#include "language/token.h"
#include "value/quoly.h"
#include "core/console.h"

namespace zandrel {

constexpr int kBuiltinTableSize = 91;    // indices 0..90
constexpr int kFewestBuiltins = 45;      // the smallest highest index funcs.txt may give
constexpr int kMaxBuiltinIndex = kBuiltinTableSize - 1;

// The built-ins by index, in the order of funcs.txt (a test checks every name against the file).
enum class Builtin : int {
  Array, Bin, Chart, Chpoly, Codeg, Coef, Colreduce, Cols, Content, Deg,
  Denom, Deriv, Det, Detmin, Diag, Divides, Egcd, Equal, Equalneg, FFLU,
  FFLUC, Factor, False, Flcoef, Func, Function, GCD, Hamilton, Height, Hermite,
  Irred, Isprime, Iszero, Killdenom, Lcm, Lcoef, Level, Lmono, Logsize, Lower,
  Lterm, MPowermod, MSmith, Mcoef, Mdivide, Minors, Minpoly, Modular, Modulus, Monoms,
  Move, Nlcoef, Normalize, Number, Numcont, Numer, Numvars, Pdivides, Pfroot, Plot,
  Powermod, Prime, Prod, Pseudet, RRand, Raise, Rand, Rational, Recoef, Redrowech,
  Remainder, Return, Rname, Rowreduce, Sdivide, Sigma, Smith, Sparse, Sqfree, Sqrt,
  Sum, Swap, Swapcols, Swaprows, Terms, Tpart, Trace, Trans, True, Var,
};

struct BuiltinEntry {
  Token name;
  Token internal;  // empty: the dispatcher's case for this index runs
};

extern BuiltinEntry BuiltinTable[kBuiltinTableSize];
// The highest index read from funcs.txt; -1 until it is read (or when it cannot be).
extern int BuiltinCount;

// Reads funcs.txt into the table (a start-up stage; messages through StartupFail).
void ReadBuiltinNames();

// The index of the entry named `name` among 0..BuiltinCount (binary search), or -1.
int LookupBuiltin(const Token& name);

// The factor that starts with the uppercase name in CurrentToken: a built-in, or a call of a
// user function when the name is not in the table.
Value EvalUppercaseName(TextInput& in);

// Executes built-in `index`; entered with CurrentToken holding its name, it reads its arguments
// and leaves the token after the call in CurrentToken.
Value CallBuiltin(int index, TextInput& in);

}  // namespace zandrel
