/*
 * Raises polynomials to large powers, optionally modulo another polynomial. An exponent is split
 * into base-2^kDigitBits digits, most significant first. PowerByDigits folds them Horner-style: it
 * multiplies in base^digit, then raises the running result to kDigitBase. The engine is either
 * ListPowers (linked lists, optionally reduced by a remainder) or DensePowers (dense words over
 * Z/m), chosen by DenseCase. FrobeniusSubstitutionPower instead writes n in base Modulus and
 * substitutes precomputed variable images. order_of_field and FieldRoot build exponents from the
 * modding degrees and feed them to the same power routine.
 */
#include "poly/power_mod.h"

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "numbers/kernels/radix.h"
#include "numbers/ring/ground_ring.h"
#include "poly/dense_lists.h"
#include "poly/dense_modular.h"
#include "poly/divide_terms.h"
#include "poly/gcd_helpers.h"
#include "poly/poly_arith.h"
#include "poly/poly_divide.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"

namespace zandrel {

namespace {

}  // namespace

// Works on |n|, and zero gives no digits. For example, with kDigitBits = 4, n = 300 would give {1,
// 2, 12}.
std::vector<int32_t> ExponentDigits(const mpz_t n) {
  std::vector<int32_t> digits;
  BigInt rest, digit;
  mpz_abs(rest.v, n);
  while (mpz_sgn(rest.v) != 0) {
    mpz_fdiv_r_2exp(digit.v, rest.v, kDigitBits);
    digits.push_back(static_cast<int32_t>(mpz_get_ui(digit.v)));
    mpz_fdiv_q_2exp(rest.v, rest.v, kDigitBits);
  }
  // Reversed so the most significant digit comes first, the order PowerByDigits consumes.
  return {digits.rbegin(), digits.rend()};
}

namespace {

// ---- The digit-by-digit power, over the lists or over dense words ----------------------------------

// base^d by square-and-multiply from the top bit of d (1 for d = 0).
template <class Engine>
typename Engine::Element DigitPower(const Engine& engine, const typename Engine::Element& base, int32_t d) {
  if (d == 0) return engine.One();
  typename Engine::Element result = engine.Copy(base);
  // The top bit is covered by the copy, so the loop starts one bit lower. For d = 5 (101): clz is
  // 29, so bit = 1. Squaring gives b^2, and bit 1 is clear. Bit 0 squares to b^4 and multiplies to
  // b^5.
  for (int bit = 30 - __builtin_clz(static_cast<unsigned>(d)); bit >= 0; --bit) {
    CheckInterrupt();
    result = engine.Mul(result, result);
    if ((d >> bit) & 1) result = engine.Mul(result, base);
  }
  return result;
}

// Products of polynomials at the top level, each reduced modulo an optional modulus.
class ListPowers {
 public:
  using Element = OwnedPoly;
  explicit ListPowers(const PolyNode* modulus) : modulus_(modulus) {}
  Element One() const { return ConstantPoly(1); }
  Element Copy(const Element& a) const { return OwnedPoly(CopyPoly(a.get())); }
  Element Mul(const Element& a, const Element& b) const {
    PolyNode* product = nullptr;
    PolyMult(PolyVarList, product, a.get(), b.get());
    OwnedPoly result(product);
    Reduce(result);
    return result;
  }
  // base^d; without a modulus by PolyPower, which over a small prime field forms large powers by
  // the Frobenius map instead of squarings.
  Element Power(const Element& base, int32_t d) const {
    // With a modulus this goes by DigitPower so every product is reduced; PolyPower alone would
    // build the unreduced power.
    if (modulus_ != nullptr || d == 0) return DigitPower(*this, base, d);
    Element power = Copy(base);
    UpdateOwned(power, [d](PolyNode*& p) { PolyPower(PolyVarList, d, p); });
    return power;
  }
  void Reduce(Element& a) const {
    if (modulus_ == nullptr) return;
    PolyNode* remainder = nullptr;
    PolyQuoRem('|', PolyVarList, remainder, modulus_, a.get());
    a.reset(remainder);
  }

 private:
  const PolyNode* modulus_;
};

// Products of dense polynomials over Z/m modulo a dense modulus.
class DensePowers {
 public:
  using Element = DensePoly;
  explicit DensePowers(DenseModulus& modulus) : modulus_(modulus) {}
  Element One() const { return {1}; }
  Element Copy(const Element& a) const { return a; }
  Element Power(const Element& base, int32_t d) const { return DigitPower(*this, base, d); }
  Element Mul(const Element& a, const Element& b) const {
    DensePoly product;
    modulus_.MulMod(product, a, b);
    return product;
  }

 private:
  DenseModulus& modulus_;
};

// The running count of the digits: "counting to k", then each count, ten to a line.
class DigitCounter {
 public:
  DigitCounter(bool on, size_t total) : on_(on) {
    if (!on_) return;
    WriteText("          counting to ");
    WriteLine(std::to_string(total));
    WriteText("             0 ");
  }
  // Breaks the line before every tenth count.
  void Count(size_t done) const {
    if (!on_) return;
    if (done % 10 == 0) {
      WriteLineEnd();
      WriteText("             ");
    }
    WriteText(std::to_string(done) + " ");
    FlushOutput();
  }
  void Finish() const {
    if (on_) WriteLineEnd();
  }

 private:
  bool on_;
};

// For digits {a, b}: r = base^a, then r^kDigitBase, then base^b times that. The last digit is not
// followed by a raise, and an empty digit list gives One.
template <class Engine>
typename Engine::Element PowerByDigits(const Engine& engine, const typename Engine::Element& base,
                                       const std::vector<int32_t>& digits, bool verbose) {
  const DigitCounter counter(verbose, digits.size());
  typename Engine::Element r = engine.One();
  for (size_t i = 0; i < digits.size(); ++i) {
    r = engine.Mul(engine.Power(base, digits[i]), r);
    if (i + 1 < digits.size()) r = engine.Power(r, kDigitBase);
    counter.Count(i + 1);
  }
  counter.Finish();
  return r;
}

// Whether every coefficient of the list p (unwrapped) is a number.
bool NumberCoefficients(const PolyNode* p) {
  for (; p != nullptr; p = p->next) {
    // A negative exponent rules out the dense form.
    if (p->exponent < 0) return false;
    if (!p->isNumber && !IsConstant(p->coefficient.poly)) return false;
  }
  return true;
}

// Whether p^n mod m can go by the dense kernels: Z/m (no GF(2^n)), both in one variable without a
// modding polynomial, number coefficients, m monic.
bool DenseCase(const PolyNode* m, const PolyNode* p) {
  // Requires a non-constant modulus, word mode over Z/m, and no finite-field extension.
  if (m == nullptr || !WordMode || !ModularRing || FiniteField || IsConstant(m)) return false;
  const int level = MainLevel(m);
  // m's main variable must not itself be modded out.
  if (PolyVarAt(level)->modPoly != nullptr) return false;
  if (!IsConstant(p) && MainLevel(p) != level) return false;
  const PolyNode* mu = Unwrapped(m);
  // m must be monic, with leading word 1.
  if (!NumberCoefficients(mu) || LeadingNumber(mu).word != 1) return false;
  return IsConstant(p) || NumberCoefficients(Unwrapped(p));
}

DensePoly DenseOf(const PolyNode* p) {
  if (IsConstant(p)) {
    const int32_t w = p->coefficient.number->word;
    // A zero constant becomes the empty dense polynomial.
    return w == 0 ? DensePoly{} : DensePoly{static_cast<uint32_t>(w)};
  }
  return ToDense(Unwrapped(p));
}

template <class Run>
void DensePower(const PolyNode* m, PolyNode*& p, Run run) {
  DenseModulus modulus(static_cast<uint32_t>(Modulus), ToDense(Unwrapped(m)));
  DensePoly base = DenseOf(p);
  // The base is reduced before any power, so every product starts below the modulus.
  modulus.Reduce(base);
  const DensePoly result = run(modulus, base);
  OwnedPoly list = FromDenseAtLevel(result, MainLevel(m) - 1);
  // The old p is given back only after the result list exists.
  GivePoly(p);
  p = list.release();
}

// ---- The Frobenius substitution ----------------------------------------------------------------------

// The list at `level` (a term list or a wrapper) with every variable v replaced by images[v].
OwnedPoly Substituted(const PolyNode* list, int level, const std::vector<OwnedPoly>& images) {
  // Starts from zero and adds, for each term, its substituted coefficient times
  // images[level]^exponent. Number coefficients are copied, and polynomial ones recurse at level +
  // 1.
  OwnedPoly sum = ConstantPoly(0);
  for (const PolyNode* t = list; t != nullptr; t = t->next) {
    CheckInterrupt();
    OwnedPoly term = t->isNumber ? ConstantPoly(CopyNumberRecord(*t->coefficient.number))
                                 : Substituted(t->coefficient.poly, level + 1, images);
    if (t->exponent != 0) {
      OwnedPoly owned(CopyPoly(images[level].get()));
      // The image power is formed by PolyPower with no modulus.
      UpdateOwned(owned, [&](PolyNode*& power) { PolyPower(PolyVarList, t->exponent, power); });
      PolyNode* product = nullptr;
      PolyMult(PolyVarList, product, owned.get(), term.get());
      term.reset(product);
    }
    PolyNode* total = nullptr;
    PolyAdd(total, sum.get(), term.get());
    sum.reset(total);
  }
  return sum;
}

}  // namespace

void ExponentToMpz(mpz_t e, const Number& n) {
  mpz_set_ui(e, 0);
  // A count of 0 means the value is the word itself.
  if (n.count == 0) {
    const int64_t w = n.word;
    mpz_set_ui(e, static_cast<unsigned long>(w < 0 ? -w : w));
    return;
  }
  // Digits are read from the top index down, each shifted in below the previous ones. Signs are
  // dropped, so the result is the absolute value.
  for (int32_t i = n.count; i-- > 0;) {
    mpz_mul_2exp(e, e, kDigitBits);
    const int32_t d = n.digits[i];
    mpz_add_ui(e, e, static_cast<unsigned long>(d < 0 ? -d : d));
  }
}

void PolyPowerModulo(bool verbose, const std::vector<int32_t>& digits, const PolyNode* m, PolyNode*& p) {
  // Without verbose output the digits are rebuilt into n, so the dense PowMod handles the whole
  // exponent at once. With verbose, the digit loop keeps the counter running.
  if (DenseCase(m, p) && !verbose) {
    BigInt n;
    for (const int32_t d : digits) {
      mpz_mul_2exp(n.v, n.v, kDigitBits);
      mpz_add_ui(n.v, n.v, static_cast<unsigned long>(d));
    }
    return PolyPowerModulo(n.v, m, p);
  }
  if (DenseCase(m, p)) {
    return DensePower(m, p, [&](DenseModulus& modulus, const DensePoly& base) {
      return PowerByDigits(DensePowers(modulus), base, digits, verbose);
    });
  }
  const ListPowers engine(m);
  // Reduced first so the digit powers start from the remainder.
  OwnedPoly base(CopyPoly(p));
  engine.Reduce(base);
  OwnedPoly result = PowerByDigits(engine, base, digits, verbose);
  GivePoly(p);
  p = result.release();
}

void PolyPowerModulo(const mpz_t n, const PolyNode* m, PolyNode*& p) {
  if (DenseCase(m, p)) {
    // The same powers as digit by digit; x^n needs no products by x.
    return DensePower(m, p, [&](DenseModulus& modulus, const DensePoly& base) {
      return base == DensePoly{0, 1} ? modulus.PowXMod(n) : modulus.PowMod(base, n);
    });
  }
  // DenseCase is false here, so this call takes the list path and does not come back.
  PolyPowerModulo(false, ExponentDigits(n), m, p);
}

void FrobeniusSubstitutionPower(const mpz_t n, PolyNode*& p) {
  const int level = MainLevel(p);
  // Indexed by level; entries below the main level stay empty.
  std::vector<OwnedPoly> images(static_cast<size_t>(PolyVarCount) + 1);
  BigInt modulus, rest, digit;
  mpz_set_ui(modulus.v, static_cast<unsigned long>(Modulus));
  for (int k = level; k <= PolyVarCount; ++k) {
    // Each image is the variable raised to Modulus, with no modulus polynomial.
    images[k] = VarPoly(k);
    UpdateOwned(images[k], [&](PolyNode*& v) { PolyPowerModulo(modulus.v, nullptr, v); });
  }
  mpz_set(rest.v, n);
  // The lowest base-Modulus digit sets the starting power p^digit.
  mpz_fdiv_qr_ui(rest.v, digit.v, rest.v, static_cast<unsigned long>(Modulus));
  OwnedPoly base(CopyPoly(p));
  OwnedPoly result(CopyPoly(p));
  UpdateOwned(result, [&](PolyNode*& r) { PolyPowerModulo(digit.v, nullptr, r); });
  while (mpz_sgn(rest.v) != 0) {
    mpz_fdiv_qr_ui(rest.v, digit.v, rest.v, static_cast<unsigned long>(Modulus));
    const PolyNode* list = base.get();
    // Follows level − 1 wrapper coefficients down to the main level's term list.
    for (int k = 1; k < level; ++k) list = list->coefficient.poly;
    base = Substituted(list, level, images);
    // A zero digit skips the product, but base is still substituted for the next digit.
    if (mpz_sgn(digit.v) == 0) continue;
    OwnedPoly owned(CopyPoly(base.get()));
    UpdateOwned(owned, [&](PolyNode*& power) { PolyPowerModulo(digit.v, nullptr, power); });
    PolyNode* product = nullptr;
    PolyMult(PolyVarList, product, result.get(), owned.get());
    result.reset(product);
  }
  GivePoly(p);
  p = result.release();
}

// q = Modulus raised in turn to each modDegree from the chosen variable to the oldest. For
// example, Modulus 3 with degrees 2 then 3 gives (3^2)^3 = 729. For k = 0, q stays Modulus and the
// result is true. For k > 0, the walk starts at level PolyVarCount − k + 1, covering the k oldest
// variables. For k < 0, it starts at FieldDepth and fails when that is 0.
bool order_of_field(int k, bool flag, mpz_t q) {
  mpz_set_ui(q, static_cast<unsigned long>(Modulus));
  const PolyVar* var = nullptr;
  if (k >= 0) {
    if (k == 0) return true;
    var = PolyVarAt(PolyVarCount - k + 1);
  } else if (FieldDepth > 0) {
    var = PolyVarAt(FieldDepth);
  }
  if (var == nullptr) {
    if (flag) InternalError(true, " pt nil in order_of_field.");
    return false;
  }
  for (; var != nullptr; var = var->next) mpz_pow_ui(q, q, static_cast<unsigned long>(var->modDegree));
  return true;
}

// e = q / Modulus, and a is raised to e with no modulus. For example, q = 9 with Modulus 3 gives
// a^3.
OwnedPoly FieldRoot(const PolyNode* a) {
  BigInt e;
  order_of_field(-1, true, e.v);
  mpz_divexact_ui(e.v, e.v, static_cast<unsigned long>(Modulus));
  OwnedPoly root(CopyPoly(a));
  UpdateOwned(root, [&](PolyNode*& r) { PolyPowerModulo(e.v, nullptr, r); });
  return root;
}

}  // namespace zandrel
