// The gcd of univariate polynomials over Z/p and GF(2^n) (basic_poly_gcd), and the extended gcd
// of univariate polynomials over Z/m (egcd_polys).
//
// Both run the remainder sequence on dense word arrays (uni_gcd_dense.h): Euclid's steps for a
// total degree below hgcd_cut, the half-gcd method from there on. A pair with a degree beyond
// the dense limit goes by repeated remainders on the lists instead when its total is below a
// raised hgcd_cut, or when it is so sparse that its dense form would be far larger than its list.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/dense_lists.h"
#include "poly/divide_terms.h"
#include "poly/gcd_stash.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "poly/poly_gcd.h"
#include "poly/term_list.h"
#include "poly/uni_gcd_dense.h"

namespace zandrel {

namespace {

// Beyond this degree only the half-gcd method takes a pair to the dense arrays.
constexpr int32_t kDenseGcdDegreeLimit = 20000;

int32_t LowestExponent(const PolyNode* p) {
  while (p->next != nullptr) p = p->next;
  return p->exponent;
}

// ---- basic_poly_gcd ----------------------------------------------------------------------------------

// p / lc(p).
OwnedPoly MonicCopy(const PolyNode* p) {
  NumberRecord inverse = NewNumberRecord();
  inverse->word = ModInverse(TermNumber(p).word);
  PolyNode* monic = nullptr;
  PolyTimesNumber(monic, p, *inverse);
  return OwnedPoly(monic);
}

// The last rules of the gcd: a non-zero constant is 1; with `monic` the leading coefficient is 1.
OwnedPoly Finished(bool monic, OwnedPoly g) {
  if (IsConstant(g.get())) return PolyIsZero(g.get()) ? std::move(g) : ConstantPoly(1);
  if (monic && TermNumber(g.get()).word != 1) return MonicCopy(g.get());
  return g;
}

// The gcd when a or b is a single term c x^k: x^min(k, the other's lowest exponent), or 1 when
// that is negative (a Laurent monomial is a unit).
OwnedPoly MonomialGcd(const PolyNode* a, const PolyNode* b) {
  const int32_t e = std::max(0, std::min(LowestExponent(a), LowestExponent(b)));
  OwnedPoly one = ConstantPoly(1);
  if (e == 0) return one;
  return OwnedPoly(MakeTerm(one.release(), e));
}

// The last non-zero remainder of a's and b's sequence by remainders on the lists.
OwnedPoly ListEuclid(const PolyNode* a, const PolyNode* b) {
  OwnedPoly x(CopyPoly(b)), y(CopyPoly(a));
  while (!PolyIsZero(y.get())) {
    CheckInterrupt();
    PolyNode* rem = nullptr;
    PolyNode* quo = nullptr;
    UniDivRem(true, rem, quo, y.get(), x.get());
    GivePoly(quo);
    x = std::move(y);
    y.reset(rem);
  }
  return x;
}

// Whether p's dense form would be many times larger than its list: its degree exceeds this many
// times its term count. (A term takes about 14 times the memory of a word.)
constexpr int32_t kSparseDegreePerTerm = 64;
bool VerySparse(const PolyNode* p) {
  const int32_t limit = Degree(p) / kSparseDegreePerTerm;
  return TermCountUpTo(limit, p) <= limit;
}

// The last non-zero remainder of the sequence of b and a, deg a <= deg b, by the method their
// degrees choose. A very sparse b of a degree beyond the dense limit stays on the lists too, whose
// size then bounds the memory taken (remainders by a sparse divisor are often as sparse).
OwnedPoly LastRemainder(const PolyNode* a, const PolyNode* b) {
  const int64_t total = int64_t{Degree(a)} + Degree(b);
  const bool laurent = LowestExponent(a) < 0 || LowestExponent(b) < 0;
  if (Degree(b) > kDenseGcdDegreeLimit && !laurent && (total < hgcd_cut || VerySparse(b))) return ListEuclid(a, b);
  DensePoly x = ToDense(b), y = ToDense(a);
  DenseGcd(hgcd_cut, x, y, nullptr);
  return FromDense(x);
}

// A pending stash entry, given up unless its result is stored.
class StashTicket {
 public:
  StashTicket() = default;
  StashTicket(const StashTicket&) = delete;
  StashTicket& operator=(const StashTicket&) = delete;
  ~StashTicket() {
    if (entry_ != nullptr) StashAbandon(entry_);
  }
  void Hold(StashEntry* entry) { entry_ = entry; }
  void Store(const PolyNode* g) {
    if (entry_ != nullptr) StashStore(std::exchange(entry_, nullptr), g);
  }

 private:
  StashEntry* entry_ = nullptr;
};

// ---- egcd_polys ----------------------------------------------------------------------------------------

bool HasNegativeExponent(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    if (p->exponent < 0 || (!p->isNumber && HasNegativeExponent(p->coefficient.poly))) return true;
  }
  return false;
}

// The level of the one variable of p (1 for the newest), 0 for a constant, -1 when p is not
// univariate.
int UnivariateLevel(const PolyNode* p) {
  if (IsConstant(p)) return 0;
  int level = 1;
  return all_coefs_numb(level, p) ? level : -1;
}

}  // namespace

void basic_poly_gcd(PolyVar* /*var*/, bool monic, PolyNode*& g, const PolyNode* a, const PolyNode* b) {
  if (Degree(a) > Degree(b)) std::swap(a, b);
  if (IsConstant(a)) {
    InternalError(true, " number in basic_poly_gcd ");
    return Deliver(g, PolyIsZero(a) ? Finished(monic, OwnedPoly(CopyPoly(b))) : ConstantPoly(1));
  }
  if (a->next == nullptr || b->next == nullptr) return Deliver(g, MonomialGcd(a, b));
  OwnedPoly monicA, monicB;
  StashTicket ticket;
  if (StashWanted(Degree(a), Degree(b))) {
    monicA = MonicCopy(a);
    monicB = MonicCopy(b);
    a = monicA.get();
    b = monicB.get();
    StashEntry* entry = StashLookup(a, b);
    if (StashResult(entry) != nullptr) return Deliver(g, Finished(monic, OwnedPoly(CopyStashResult(entry))));
    ticket.Hold(entry);
  }
  OwnedPoly result = Finished(monic, LastRemainder(a, b));
  ticket.Store(result.get());
  Deliver(g, std::move(result));
}

void egcd_polys(PolyNode*& g, PolyNode*& s, PolyNode*& t, const PolyNode* a, const PolyNode* b) {
  if (!ModularRing) ReportError(284);
  if (LaurentPolys && (HasNegativeExponent(a) || HasNegativeExponent(b))) ReportError(198);
  const int levelA = UnivariateLevel(a), levelB = UnivariateLevel(b);
  if (levelA < 0 || levelB < 0 || (levelA > 0 && levelB > 0 && levelA != levelB)) ReportError(348);
  // A variable inside the field levels (error 347) can only be met once fields exist.
  DensePoly x = ToDense(Unwrapped(a)), y = ToDense(Unwrapped(b));
  DenseMatrix M;
  DenseGcd(hgcd_cut, x, y, &M);
  if (!x.empty()) {
    const uint32_t factor = DenseMakeMonic(x);
    DenseScale(M.entry[0][0], factor);
    DenseScale(M.entry[0][1], factor);
  }
  const int wrappers = std::max({levelA, levelB, 1}) - 1;
  OwnedPoly gcd = FromDenseAtLevel(x, wrappers);
  OwnedPoly cofactorA = FromDenseAtLevel(M.entry[0][0], wrappers);
  OwnedPoly cofactorB = FromDenseAtLevel(M.entry[0][1], wrappers);
  Deliver(g, std::move(gcd));
  Deliver(s, std::move(cofactorA));
  Deliver(t, std::move(cofactorB));
}

}  // namespace zandrel
