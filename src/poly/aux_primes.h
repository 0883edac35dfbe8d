// The auxiliary primes of the field levels. First auxiliary primes: primes p modulo which every
// modding polynomial of the field levels stays irreducible, so that the tower reduces to a finite
// field. Secondary auxiliary primes, per field variable: pairs (p, r) with r a root of the
// variable's modding polynomial modulo p, so that t = r maps the field onto Z/p.
#pragma once

#include <cstdint>
#include <vector>

#include "poly/poly_node.h"

#include "poly/poly_vars.h"

namespace zandrel {

constexpr int kMaxFirstAuxPrimes = 3065;
constexpr int32_t kLargestAuxPrime = 48869;

// The first list, in the order found (or given).
extern std::vector<int32_t> FirstAuxPrimes;
// The first list is known to be empty: a search found none, and further fields cannot add any.
extern bool FirstAuxKnownEmpty;
// Some field variable has fewer than 5 secondary primes (set too when there is no field).
extern bool FewSecondaryPrimes;

// Forgets the first list (no field is left).
void ClearFirstAuxList();

// Inserts (p, r) into var's list, which is ordered by decreasing p; a prime already present keeps
// its first root.
void AddSecondaryPrime(int32_t r, int32_t p, PolyVar* var);
// Appends (p, r) at the end, for lists given by the user in their own order.
void AppendSecondaryPrime(int32_t r, int32_t p, PolyVar* var);
void ReleaseSecondaryPrimes(PolyVar* var);
// The pairs of var's list in order: first the prime, then the root.
std::vector<std::pair<int32_t, int32_t>> SecondaryPairs(const PolyVar* var);

// Builds var's list from the values of its modding polynomial f (a list at var's own level) at
// t = 1, 2, ..., up to the second search factor: every prime q > 40 among the primes below 10000
// that divides f(i) gives the pair (q, i mod q). A point where f vanishes is skipped, with a
// warning that f is reducible. Only when var is the oldest variable or the next older one has
// secondary primes already.
void ComputeSecondaryList(PolyVar* var, const PolyNode* f);
// Whether r is a root of f modulo the prime q.
bool IsRootModulo(const PolyNode* f, int32_t r, int32_t q);

// Whether f (a list of integer coefficients at its variable's own level, monic) stays irreducible
// modulo the prime p.
bool IrreducibleModulo(const PolyNode* f, uint32_t p);
// Whether the field levels stay a tower of fields modulo the prime p, modding polynomials still in
// rational form. Every modding polynomial has integer coefficients, so the level of degree n over
// GF(p^d) (d the product of the older levels' degrees) is a field exactly when its polynomial is
// irreducible modulo p and n is prime to d. The first level that fails, or nil.
PolyVar* FirstLevelNotAFieldModulo(uint32_t p);

// The first list for the field declared at var's level with modding polynomial f: the primes
// modulo which the tower, f included, stays a tower of fields. Without a first list yet, the
// candidates are the first primes of the search (as many as the first search factor); with one,
// its members. `typed`: the command came from the console, so the search is reported.
std::vector<int32_t> ComputeFirstAuxList(const PolyVar* var, const PolyNode* f, bool typed);

}  // namespace zandrel
