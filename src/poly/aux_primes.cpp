#include "poly/aux_primes.h"

#include <string>
#include <utility>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "numbers/tables/startup_tables.h"
#include "poly/poly_node.h"

namespace zandrel {

std::vector<int32_t> FirstAuxPrimes;
bool FirstAuxKnownEmpty = false;
bool FewSecondaryPrimes = true;

namespace {

constexpr int32_t kSmallestSecondaryPrime = 41;
constexpr int32_t kProgressStep = 100;

// A secondary pair is a Number record holding the prime in its word and the root as its digit.
Number* NewPair(int32_t r, int32_t p) {
  Number* pair = NewNumber();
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
  int32_t e = f->exponent;
  for (const PolyNode* term = f; term != nullptr; term = term->next) {
    for (; e > term->exponent; --e) NumMul(*value, *value, *point);
    NumAddTo(term->isNumber ? *term->coefficient.number : *term->coefficient.poly->coefficient.number, *value);
  }
  for (; e > 0; --e) NumMul(*value, *value, *point);
  return value;
}

// Every prime q > 40 among the primes below 10000 that divides n gives the pair (i mod q, q).
void AddPrimeDivisors(Number& n, int32_t i, PolyVar* var) {
  NumAbs(n, n);
  if (NumEqual(n, NumZero)) return;
  NumberRecord divisor = NewNumberRecord(), quotient = NewNumberRecord(), remainder = NewNumberRecord();
  for (int k = 1; k <= kSmallPrimeCount && !NumEqual(n, NumOne); ++k) {
    const int32_t q = SmallPrimes[k];
    NumSetInt(*divisor, q);
    bool divides = false;
    while (true) {
      NumDivModNonNeg(*remainder, *quotient, *divisor, n);
      if (!NumEqual(*remainder, NumZero)) break;
      NumCopy(n, *quotient);
      divides = true;
    }
    if (divides && q >= kSmallestSecondaryPrime) AddSecondaryPrime(i % q, q, var);
  }
}

}  // namespace

void ClearFirstAuxList() {
  FirstAuxPrimes.clear();
  FirstAuxKnownEmpty = false;
  FewSecondaryPrimes = true;
}

void AddSecondaryPrime(int32_t r, int32_t p, PolyVar* var) {
  Number** link = &var->secondaryPrimes;
  for (; *link != nullptr && (*link)->word >= p; link = &(*link)->link) {
    if ((*link)->word == p) return;
  }
  Number* pair = NewPair(r, p);
  pair->link = *link;
  *link = pair;
  ++var->secondaryCount;
}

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
    GiveNumber(pair);
  }
  var->secondaryCount = 0;
}

std::vector<std::pair<int32_t, int32_t>> SecondaryPairs(const PolyVar* var) {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (const Number* pair = var->secondaryPrimes; pair != nullptr; pair = pair->link) {
    pairs.emplace_back(pair->word, pair->digits[0]);
  }
  return pairs;
}

void ComputeSecondaryList(PolyVar* var, const PolyNode* f) {
  if (var->next != nullptr && var->next->secondaryPrimes == nullptr) return;
  ++ProgressDepth;
  struct DepthRestore {
    ~DepthRestore() { --ProgressDepth; }
  } restore;
  if (InformativeComments) ProgressNote(false, false, true, AuxFactor2, " secondary aux list, counting to ");
  for (int32_t i = 1; i <= AuxFactor2; ++i) {
    if (InformativeComments && i % kProgressStep == 0) ProgressNote(false, false, false, i, " ");
    NumberRecord value = ValueAt(f, i);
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
  NumAbs(*value, *value);
  NumSetInt(*divisor, q);
  NumDivModNonNeg(*remainder, *quotient, *divisor, *value);
  return NumEqual(*remainder, NumZero);
}

}  // namespace zandrel
