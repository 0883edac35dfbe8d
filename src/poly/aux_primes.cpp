/*
 * Chooses auxiliary primes for the modular arithmetic of algebraic field levels. For the first
 * list, it takes candidates from the medium primes and then the file-read product primes, and
 * keeps a prime p when the level's degree is coprime to the older levels' degrees and the modding
 * polynomial stays irreducible mod p (by reduction to dense residues and Rabin's test). For the
 * secondary list, it evaluates the modding polynomial at i = 1..AuxFactor2 and records, for each
 * listed prime q of at least 41 dividing f(i), the root i mod q. These pairs are kept on the
 * level's linked list ordered by descending prime, with no repeated prime. ClearFirstAuxList
 * resets the shared globals.
 */
#include "poly/aux_primes.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "numbers/kernels/radix.h"
#include "core/settings.h"
#include "numbers/tables/startup_tables.h"
#include "poly/dense_modular.h"
#include "poly/poly_node.h"
#include "poly/residue_words.h"

namespace zandrel {

std::vector<int32_t> FirstAuxPrimes;
bool FirstAuxKnownEmpty = false;
bool FewSecondaryPrimes = true;

namespace {

// Primes below this are divided out of f(i) but never recorded as secondary primes.
constexpr int32_t kSmallestSecondaryPrime = 41;
constexpr int32_t kProgressStep = 100;

// A secondary pair is a Number record holding the prime in its word and the root as its digit.
Number* NewPair(int32_t r, int32_t p) {
  Number* pair = NewNumber();
  // The root is stored as the Number's value and read back as digits[0] by SecondaryPairs; r is
  // below q, and q is at most 9973, so it is a single digit.
  NumSetInt(*pair, r);
  pair->word = p;
  return pair;
}

// f(i) for the modding polynomial f of var (its list at var's own level, number coefficients)
// and a small integer i, by Horner's rule.
NumberRecord ValueAt(const PolyNode* f, int32_t i) {
  NumberRecord value = NewNumberRecord();
  NumSetInt(*value, 0);
  NumberRecord point = NewNumberRecord();
  NumSetInt(*point, i);
  // Horner's rule over a sparse term list in descending exponent order: e tracks the current
  // power, and each skipped exponent costs one multiplication. For x^3 + 2 at i = 2, the value
  // goes 1, then 2, 4, 8 across the three skipped powers, then 10 after adding 2.
  int32_t e = f->exponent;
  for (const PolyNode* term = f; term != nullptr; term = term->next) {
    for (; e > term->exponent; --e) NumMul(*value, *value, *point);
    NumAddTo(term->isNumber ? *term->coefficient.number : *term->coefficient.poly->coefficient.number, *value);
  }
  // This loop applies the remaining powers when the lowest term has a positive exponent; for
  // example, x^3 at 2 gives 1 times 2^3.
  for (; e > 0; --e) NumMul(*value, *value, *point);
  return value;
}

// Every prime q > 40 among the primes below 10000 that divides n gives the pair (i mod q, q).
void AddPrimeDivisors(Number& n, int32_t i, PolyVar* var) {
  // The caller's Number is consumed: it is made non-negative and then divided down by each prime
  // found.
  NumAbs(n, n);
  if (NumEqual(n, NumZero)) return;
  NumberRecord divisor = NewNumberRecord(), quotient = NewNumberRecord(), remainder = NewNumberRecord();
  // The loop ends early once n is reduced to 1; prime factors above the largest small prime are
  // left in n and ignored.
  for (int k = 1; k <= kSmallPrimeCount && !NumEqual(n, NumOne); ++k) {
    const int32_t q = SmallPrimes[k];
    NumSetInt(*divisor, q);
    bool divides = false;
    while (true) {
      // Each exact division replaces n by its quotient, so every power of q is stripped before the
      // next prime is tried.
      NumDivModNonNeg(*remainder, *quotient, *divisor, n);
      if (!NumEqual(*remainder, NumZero)) break;
      NumCopy(n, *quotient);
      divides = true;
    }
    // For example, f(i) = 2 * 43 adds (i mod 43, 43) but nothing for 2.
    if (divides && q >= kSmallestSecondaryPrime) AddSecondaryPrime(i % q, q, var);
  }
}

// ---- Irreducibility modulo a word prime ------------------------------------------------------------

// The residue of a rational-form Number (signed digits base 2^28, least significant first).
uint32_t ResidueOf(const Number& n, uint32_t p) {
  int64_t r = 0;
  // Horner's rule from the most significant digit, with the base reduced mod p; signed digits can
  // make r negative under C++ %, which the return corrects.
  for (int32_t k = n.count - 1; k >= 0; --k) r = (r * int64_t{kDigitBase % p} + n.digits[k]) % int64_t{p};
  return static_cast<uint32_t>(r < 0 ? r + p : r);
}

const Number& CoefficientNumber(const PolyNode* term) {
  return term->isNumber ? *term->coefficient.number : *term->coefficient.poly->coefficient.number;
}

DensePoly ResiduesOf(const PolyNode* f, uint32_t p) {
  DensePoly residues(static_cast<size_t>(f->exponent) + 1, 0);
  // f->exponent is taken as the degree of the first term; trailing zeros are popped, so a leading
  // coefficient divisible by p lowers the degree, and IrreducibleModulo rejects that case.
  for (const PolyNode* term = f; term != nullptr; term = term->next) residues[term->exponent] = ResidueOf(CoefficientNumber(term), p);
  while (!residues.empty() && residues.back() == 0) residues.pop_back();
  return residues;
}

uint32_t InverseModulo(uint32_t a, uint32_t p) {
  // This is the extended Euclidean algorithm tracking only a's cofactor, so a * s0 is congruent to
  // the gcd mod p, which is 1 for prime p and a non-zero mod p.
  int64_t r0 = p, r1 = a, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    r0 = std::exchange(r1, r0 - q * r1);
    s0 = std::exchange(s1, s0 - q * s1);
  }
  return static_cast<uint32_t>(s0 < 0 ? s0 + p : s0);
}

// a := a mod b over Z/p, b non-zero.
void RemainderModulo(DensePoly& a, const DensePoly& b, uint32_t p) {
  const ResidueWords words(p);
  const uint32_t leadInverse = InverseModulo(b.back(), p);
  const size_t nb = b.size();
  // Each pass cancels a's leading coefficient and then trims zeros, so a shrinks by at least one
  // each time and the loop ends.
  while (a.size() >= nb) {
    const uint32_t c = words.Mul(a.back(), leadInverse);
    const size_t shift = a.size() - nb;
    for (size_t k = 0; k < nb; ++k) a[shift + k] = words.Sub(a[shift + k], words.Mul(c, b[k]));
    while (!a.empty() && a.back() == 0) a.pop_back();
  }
}

// The degree of gcd(a, b) over Z/p (b non-zero).
int32_t GcdDegree(DensePoly a, DensePoly b, uint32_t p) {
  while (!a.empty()) {
    // The loop condition keeps the divisor a non-empty; once a is empty, b holds the gcd.
    RemainderModulo(b, a, p);
    std::swap(a, b);
  }
  return DenseDegree(b);
}

// Rabin's test: f of degree n >= 2 is irreducible when x^(p^n) = x modulo f and x^(p^(n/r)) - x is
// prime to f for every prime r dividing n.
bool RabinIrreducible(const DensePoly& f, uint32_t p) {
  const int32_t n = DenseDegree(f);
  DenseModulus modulus(p, f);
  const std::vector<uint64_t> exponent{p};
  std::vector<DensePoly> frobenius{DensePoly{0, 1}};  // x^(p^k) mod f for k = 0..n
  // Each entry is the previous one raised to the power p modulo f, so frobenius[k] is x^(p^k) mod
  // f.
  for (int32_t k = 1; k <= n; ++k) frobenius.push_back(modulus.PowMod(frobenius.back(), exponent));
  if (frobenius[n] != frobenius[0]) return false;
  for (int32_t r = 2; r <= n; ++r) {
    bool prime = true;
    // This is trial-division primality testing of r, so only prime divisors of n are tested.
    for (int32_t d = 2; d * d <= r; ++d) prime = prime && r % d != 0;
    if (!prime || n % r != 0) continue;
    DensePoly difference = frobenius[n / r];
    // The loop makes room for the x coefficient before subtracting x; an empty difference means
    // x^(p^(n/r)) = x mod f, so f has a factor of lower degree.
    difference.resize(std::max<size_t>(difference.size(), 2), 0);
    difference[1] = ResidueWords(p).Sub(difference[1], 1);
    while (!difference.empty() && difference.back() == 0) difference.pop_back();
    if (difference.empty() || GcdDegree(difference, f, p) > 0) return false;
  }
  return true;
}

}  // namespace

bool IrreducibleModulo(const PolyNode* f, uint32_t p) {
  const DensePoly residues = ResiduesOf(f, p);
  // A degree drop means p divides the leading coefficient, and the polynomial is rejected; degree
  // 1 is accepted without further testing.
  if (DenseDegree(residues) != f->exponent) return false;
  return f->exponent == 1 || RabinIrreducible(residues, p);
}

PolyVar* FirstLevelNotAFieldModulo(uint32_t p) {
  std::vector<PolyVar*> oldestFirst;
  for (PolyVar* var = PolyVarList; var != nullptr; var = var->next) {
    // PolyVarList runs from newest to oldest (OlderFieldDegree walks next to reach older levels),
    // so inserting at the front reverses it.
    if (var->isField) oldestFirst.insert(oldestFirst.begin(), var);
  }
  int64_t degree = 1;
  for (PolyVar* var : oldestFirst) {
    const PolyNode* f = var->modDisplay != nullptr ? var->modDisplay : var->modPoly;
    // The running degree is the product of the older field degrees. With degrees 2, 3 and then 2,
    // the third level fails because gcd(2, 6) = 2.
    if (std::gcd(int64_t{var->modDegree}, degree) != 1 || !IrreducibleModulo(f, p)) return var;
    degree *= var->modDegree;
  }
  return nullptr;
}

namespace {

// The degree over Q of the field levels older than var.
int64_t OlderFieldDegree(const PolyVar* var) {
  int64_t degree = 1;
  for (const PolyVar* older = var->next; older != nullptr; older = older->next) {
    if (older->isField) degree *= older->modDegree;
  }
  return degree;
}

constexpr int kFirstTableCount = kMediumPrimeCount;  // then the product primes from their sixth
constexpr int kFewFirstAuxPrimes = 50;
constexpr int kCountStep = 10;
constexpr int kCountsPerLine = 10;

// Indices up to 2466 give medium primes; beyond that, i - 2461 maps index 2467 to product prime 6,
// the first one read from the file.
int32_t SearchCandidate(int i) { return i <= kFirstTableCount ? MediumPrimes[i] : ProductPrimes[i - (kFirstTableCount - 5)].word; }

void ReportFewFirstPrimes() {
  WriteLine(" *** Warning. Few auxiliary primes found.");
  WriteLine("     Expect slow g.c.d. performance over Q.  It would be better");
  WriteLine("     to restart Zandrel and use &X to increase the");
  WriteLine("     first auxiliary search factor.  Current factor is " + std::to_string(AuxFactor1));
}

}  // namespace

std::vector<int32_t> ComputeFirstAuxList(const PolyVar* var, const PolyNode* f, bool typed) {
  std::vector<int32_t> accepted;
  if (FirstAuxKnownEmpty) {
    WriteLine("  First auxiliary list is already empty.");
    return accepted;
  }
  if (typed) WriteLine("  Computing and counting first auxiliary list.");
  // The stored list is reused when present; otherwise min(AuxFactor1, kMaxFirstAuxPrimes)
  // candidates are built.
  std::vector<int32_t> candidates = FirstAuxPrimes;
  if (candidates.empty()) {
    for (int i = 1; i <= std::min(AuxFactor1, kMaxFirstAuxPrimes); ++i) candidates.push_back(SearchCandidate(i));
  }
  const int64_t olderDegree = OlderFieldDegree(var);
  // When the degrees share a factor, every candidate is skipped, though interrupts are still
  // polled for each one.
  const bool degreesPrime = std::gcd(int64_t{f->exponent}, olderDegree) == 1;
  int onLine = 0;
  for (const int32_t p : candidates) {
    CheckInterrupt();
    if (!degreesPrime || !IrreducibleModulo(f, static_cast<uint32_t>(p))) continue;
    accepted.push_back(p);
    // When typed, every tenth acceptance prints the count right-aligned in five columns, ten to a
    // line.
    if (!typed || accepted.size() % kCountStep != 0) continue;
    std::string count = std::to_string(accepted.size());
    WriteText(std::string(count.size() < 5 ? 5 - count.size() : 0, ' ') + count);
    if (++onLine == kCountsPerLine) {
      WriteLineEnd();
      onLine = 0;
    }
  }
  if (onLine > 0) WriteLineEnd();
  if (typed && accepted.size() < kFewFirstAuxPrimes) ReportFewFirstPrimes();
  return accepted;
}

void ClearFirstAuxList() {
  FirstAuxPrimes.clear();
  FirstAuxKnownEmpty = false;
  FewSecondaryPrimes = true;
}

void AddSecondaryPrime(int32_t r, int32_t p, PolyVar* var) {
  Number** link = &var->secondaryPrimes;
  // The list descends by prime, so the walk stops at the first smaller prime and the new pair goes
  // before it. A prime already present returns early and keeps its first root; for example, 61
  // added to 97, 53 lands between them.
  for (; *link != nullptr && (*link)->word >= p; link = &(*link)->link) {
    if ((*link)->word == p) return;
  }
  Number* pair = NewPair(r, p);
  pair->link = *link;
  *link = pair;
  ++var->secondaryCount;
}

// This appends at the tail with no ordering or duplicate check and does not keep the descending
// order that AddSecondaryPrime relies on.
void AppendSecondaryPrime(int32_t r, int32_t p, PolyVar* var) {
  Number** link = &var->secondaryPrimes;
  while (*link != nullptr) link = &(*link)->link;
  *link = NewPair(r, p);
  ++var->secondaryCount;
}

void ReleaseSecondaryPrimes(PolyVar* var) {
  while (var->secondaryPrimes != nullptr) {
    Number* pair = var->secondaryPrimes;
    var->secondaryPrimes = pair->link;
    // Each pair record goes back to the pool before the count is reset.
    GiveNumber(pair);
  }
  var->secondaryCount = 0;
}

std::vector<std::pair<int32_t, int32_t>> SecondaryPairs(const PolyVar* var) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const Number* pair = var->secondaryPrimes; pair != nullptr; pair = pair->link) {
    // Pairs come out as (prime, root), in list order.
    pairs.emplace_back(pair->word, pair->digits[0]);
  }
  return pairs;
}

void ComputeSecondaryList(PolyVar* var, const PolyNode* f) {
  // Nothing is computed when an older level exists but has no secondary list yet.
  if (var->next != nullptr && var->next->secondaryPrimes == nullptr) return;
  ++ProgressDepth;
  // The destructor undoes the increment on every exit, including one out of CheckInterrupt or an
  // allocation.
  struct DepthRestore {
    ~DepthRestore() { --ProgressDepth; }
  } restore;
  if (InformativeComments) ProgressNote(false, false, true, AuxFactor2, " secondary aux list, counting to ");
  for (int32_t i = 1; i <= AuxFactor2; ++i) {
    if (InformativeComments && i % kProgressStep == 0) ProgressNote(false, false, false, i, " ");
    NumberRecord value = ValueAt(f, i);
    // A zero value means i is an integer root of f, so no prime can be drawn from it.
    if (NumEqual(*value, NumZero)) {
      WriteLine(" *** Warning. The modding polynomial vanishes at " + std::to_string(i) + ": it is reducible.");
      continue;
    }
    AddPrimeDivisors(*value, i, var);
  }
}

bool IsRootModulo(const PolyNode* f, int32_t r, int32_t q) {
  NumberRecord value = ValueAt(f, r);
  NumberRecord divisor = NewNumberRecord(), quotient = NewNumberRecord(), remainder = NewNumberRecord();
  // The sign doesn't affect divisibility by q, but the non-negative division needs a non-negative
  // dividend.
  NumAbs(*value, *value);
  NumSetInt(*divisor, q);
  NumDivModNonNeg(*remainder, *quotient, *divisor, *value);
  return NumEqual(*remainder, NumZero);
}

}  // namespace zandrel
