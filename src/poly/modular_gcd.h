// The modular gcd methods that the gcd driver tries before its remainder sequence: a degree test
// modulo one prime that can prove a gcd trivial, the multi-modular gcd over the integers with
// Chinese remaindering, the evaluation and interpolation gcd over Z/p, and the removal of variables
// that occur in only one operand.
//
// Conventions, those of the driver: `var` is the record of the level of the operands' outermost
// lists; inputs are left as they were. A method that gives up returns false and leaves its output
// alone; one that succeeds has proved its gcd by exact division of both operands.
#pragma once

#include <cstdint>
#include <vector>

#include "core/interrupt.h"
#include "numbers/integer/number.h"
#include "poly/gcd_stash.h"
#include "poly/poly_node.h"
#include "poly/poly_vars.h"

namespace zandrel {

// The ground ring Z/p in word mode for the life of the guard (p prime), with the gcd stash
// bypassed and interrupts held unless "interrupt anytime" is on; the previous ring comes back
// whatever ends the scope.
class PrimeImageRing {
 public:
  explicit PrimeImageRing(int32_t p);
  ~PrimeImageRing();
  PrimeImageRing(const PrimeImageRing&) = delete;
  PrimeImageRing& operator=(const PrimeImageRing&) = delete;

 private:
  bool wordMode_, modularRing_, finiteField_, gf256_, gf65536_, prime_;
  int32_t modulus_;
  StashBypass bypass_;
  InterruptHold hold_;
};

// The image of a rational-mode polynomial in the current ring Z/p (terms that vanish dropped).
OwnedPoly ReduceModPrime(const PolyNode* p);

// What the degree test learnt from the first usable prime (`ran` false when every prime divides a
// leading number): the degree in var's variable of the gcd's image, an upper bound of the true one,
// and whether the image is a number. A zero degree is a proof: the gcd does not involve the
// variable, and it is a number when the image is one.
struct ModularDegree {
  bool ran = false;
  int32_t degree = 0;
  bool degreeZero = false;
  bool constant = false;
  // When both operands are univariate, the monic image itself, from which the multi-modular
  // method may start: its prime, and its terms by decreasing exponent.
  int32_t prime = 0;
  std::vector<uint64_t> exponents;
  std::vector<int32_t> words;
};
// The degree test of a and b (rational mode) with the first prime of `primes[0..count)` (words of
// the Numbers) that divides neither leading number.
ModularDegree ModularDegreeTest(const Number* primes, int count, PolyVar* var, const PolyNode* a,
                                const PolyNode* b);

// The multi-modular gcd of primitive a and b over the integers (rational mode, neither a number):
// images modulo word primes, combined by the Chinese remainder theorem until one more prime changes
// nothing. False when it gives up (too many primes). `known` is the degree test of a and b, or of
// them times integers, whose univariate image serves as the first one.
bool BasicModMethod(PolyVar* var, PolyNode*& g, const PolyNode* a, const PolyNode* b,
                    const ModularDegree* known = nullptr);

// The gcd of primitive a and b over Z/p in at least two variables by evaluation of the second
// variable that occurs and interpolation, `bound` bounding the degree of the gcd in var's variable.
// Small problems are refused. False when it gives up.
bool mod_multivar_Chinese(PolyVar* var, int32_t bound, PolyNode*& g, const PolyNode* a, const PolyNode* b);

// Over Z/p: when more than two variables occur in only one of a and b, each of them is replaced in
// that operand by a value, which keeps every common factor. The gcd of the reduced operands is a
// multiple of the true one and must be checked against the original operands. False when nothing
// was replaced.
bool find_missing_vars(PolyVar* var, OwnedPoly& a, OwnedPoly& b);

// The number of variables, var's and older ones, that occur in a or in b.
int OccurringVariables(PolyVar* var, const PolyNode* a, const PolyNode* b);

// Whether m (not a constant) divides n, proved by exact trial division.
bool ProvedDivisor(PolyVar* var, const PolyNode* m, const PolyNode* n);

}  // namespace zandrel
