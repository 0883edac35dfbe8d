// Arithmetic modulo a polynomial on dense word arrays (see dense_modular.h).
//
// The Kronecker product. The coefficients of a and b are laid out in slots of w bits of two GMP
// integers A and B, w wide enough for any coefficient of the product before reduction (at most
// min(na, nb) (m - 1)^2), so that the slots of A B are exactly the coefficients of a b over Z. One
// GMP multiplication (which switches to its own FFT for large sizes) then does the work; the slots
// are read back and reduced modulo m.
//
// The remainder. With n = deg f, a of degree d <= 2n and the reversals rev_k(p) = x^k p(1/x):
// a = q f + r gives rev_d(a) = rev_(d-n)(q) rev_n(f) + x^(d-n+1) (...), so rev(q) = rev_d(a) / rev(f)
// mod x^(d-n+1): the top d-n+1 coefficients of a times the precomputed inverse, truncated. The
// inverse comes from Newton's iteration g := g + g (1 - rev(f) g), which doubles its precision.
#include "poly/dense_modular.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zandrel {

namespace {

// ---- Products -------------------------------------------------------------------------------------------

// The slot width of the Kronecker product: the bits of shorter * (m - 1)^2, at least one.
unsigned SlotBits(uint32_t m, size_t shorter) {
  const UInt128 bound = static_cast<UInt128>(shorter) * (m - 1) * (m - 1);
  unsigned bits = 1;
  while ((bound >> bits) != 0) ++bits;
  return bits;
}

size_t PackedLimbs(size_t n, unsigned bits) { return (n * bits + 63) / 64 + 1; }

// limbs := the n words of a in slots of `bits` bits (a slot holds any residue, as
// shorter * (m - 1)^2 >= m - 1).
void Pack(mp_limb_t* limbs, size_t limbCount, const uint32_t* a, size_t n, unsigned bits) {
  std::fill(limbs, limbs + limbCount, 0);
  for (size_t i = 0; i < n; ++i) {
    const size_t position = i * bits, word = position / 64;
    const unsigned shift = position % 64;
    limbs[word] |= static_cast<mp_limb_t>(a[i]) << shift;
    if (shift > 32) limbs[word + 1] |= static_cast<mp_limb_t>(a[i]) >> (64 - shift);
  }
}

// out[0 .. count) := the slots of `limbs` reduced modulo m. The limbs run two past the last slot
// read, so a slot of up to 128 bits is read from three limbs without a bound check; slots of at
// most 64 bits (`wide` false) need one reduction each, wider ones two.
template <bool wide>
void Unpack(const ResidueWords& words, uint32_t m, uint32_t* out, size_t count, const mp_limb_t* limbs,
            unsigned bits) {
  const uint64_t lowMask = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  const uint64_t highMask = bits <= 64 ? 0 : (uint64_t{1} << (bits - 64)) - 1;
  const uint32_t twoTo64 = static_cast<uint32_t>((~uint64_t{0} % m + 1) % m);
  for (size_t k = 0; k < count; ++k) {
    const size_t position = k * bits, word = position / 64;
    const unsigned shift = position % 64;
    uint64_t low = limbs[word] >> shift;
    if (shift != 0) low |= limbs[word + 1] << (64 - shift);
    if constexpr (wide) {
      uint64_t high = limbs[word + 1] >> shift;
      if (shift != 0) high |= limbs[word + 2] << (64 - shift);
      // high < 2^(bits - 64) <= 2^23, so high * twoTo64 stays below 2^64.
      out[k] = SubtractOnce(words.Reduce(low & lowMask) + words.Reduce((high & highMask) * twoTo64), m);
    } else {
      out[k] = words.Reduce(low & lowMask);
    }
  }
}

void KroneckerProduct(const ResidueWords& words, uint32_t m, uint32_t* out, const uint32_t* a, size_t na,
                      const uint32_t* b, size_t nb, bool square) {
  const unsigned bits = SlotBits(m, std::min(na, nb));
  const size_t la = PackedLimbs(na, bits), lb = PackedLimbs(nb, bits);
  std::vector<mp_limb_t> limbs(la + lb + la + lb + 2);
  mp_limb_t* packedA = limbs.data();
  mp_limb_t* packedB = packedA + la;
  mp_limb_t* result = packedB + lb;  // la + lb limbs and two zero limbs past them
  Pack(packedA, la, a, na, bits);
  if (square) {
    mpn_sqr(result, packedA, static_cast<mp_size_t>(la));
  } else {
    Pack(packedB, lb, b, nb, bits);
    if (la >= lb) {
      mpn_mul(result, packedA, static_cast<mp_size_t>(la), packedB, static_cast<mp_size_t>(lb));
    } else {
      mpn_mul(result, packedB, static_cast<mp_size_t>(lb), packedA, static_cast<mp_size_t>(la));
    }
  }
  if (bits > 64) return Unpack<true>(words, m, out, na + nb - 1, result, bits);
  Unpack<false>(words, m, out, na + nb - 1, result, bits);
}

// out[0 .. na + nb - 1) := a * b over Z/m, na, nb >= 1; `square` when b is a.
void ProductWords(const ResidueWords& words, uint32_t m, uint32_t* out, const uint32_t* a, size_t na,
                  const uint32_t* b, size_t nb, bool square) {
  if (std::min(na, nb) < kKroneckerCutoff) return DenseResidueProduct(m, out, a, na, b, nb);
  KroneckerProduct(words, m, out, a, na, b, nb, square);
}

void Normalize(DensePoly& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}

// The inverse of a unit a modulo m, by the extended Euclidean algorithm.
uint32_t UnitInverse(uint32_t a, uint32_t m) {
  int64_t r0 = m, r1 = a, s0 = 0, s1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    std::swap(r0, r1);
    r1 -= q * r0;
    std::swap(s0, s1);
    s1 -= q * s0;
  }
  return static_cast<uint32_t>(s0 < 0 ? s0 + m : s0);
}

// The index of the top bit of a non-empty exponent whose top limb is not zero.
size_t TopBit(const std::vector<uint64_t>& e) { return 64 * e.size() - 1 - __builtin_clzll(e.back()); }

bool Bit(const std::vector<uint64_t>& e, size_t i) { return (e[i / 64] >> (i % 64)) & 1; }

std::vector<uint64_t> Trimmed(std::vector<uint64_t> e) {
  while (!e.empty() && e.back() == 0) e.pop_back();
  return e;
}

}  // namespace

void DenseModularProduct(uint32_t m, DensePoly& out, const DensePoly& a, const DensePoly& b) {
  if (a.empty() || b.empty()) return out.clear();
  out.resize(a.size() + b.size() - 1);
  ProductWords(ResidueWords(m), m, out.data(), a.data(), a.size(), b.data(), b.size(), &a == &b);
  Normalize(out);
}

std::vector<uint64_t> ExponentLimbs(const mpz_t e) {
  std::vector<uint64_t> limbs((mpz_sizeinbase(e, 2) + 63) / 64);
  size_t count = 0;
  mpz_export(limbs.data(), &count, -1, sizeof(uint64_t), 0, 0, e);
  limbs.resize(count);
  return limbs;
}

// ---- The modulus ------------------------------------------------------------------------------------------

DenseModulus::DenseModulus(uint32_t m, DensePoly f)
    : m_(m), words_(m), f_(std::move(f)), n_(DenseDegree(f_)) {
  const auto times = words_.By(UnitInverse(f_.back(), m_));
  for (uint32_t& c : f_) c = times(c);
  InvertReversal();
}

void DenseModulus::InvertReversal() {
  const size_t target = static_cast<size_t>(n_ + 1);
  DensePoly reversal(f_.rbegin(), f_.rend());
  inverse_.assign(target, 0);
  inverse_[0] = 1;  // f is monic
  DensePoly error(2 * target), correction(2 * target);
  for (size_t k = 1; k < target;) {
    const size_t doubled = std::min(2 * k, target), gained = doubled - k;
    // error := rev(f) g mod x^doubled, which is 1 + E x^k.
    ProductWords(words_, m_, error.data(), reversal.data(), std::min(doubled, reversal.size()), inverse_.data(),
                 k, false);
    // g := g - g E x^k mod x^doubled.
    ProductWords(words_, m_, correction.data(), inverse_.data(), gained, error.data() + k, gained, false);
    for (size_t i = 0; i < gained; ++i) inverse_[k + i] = words_.Sub(0, correction[i]);
    k = doubled;
  }
}

void DenseModulus::ReduceShort(DensePoly& a) {
  Normalize(a);
  const size_t length = a.size(), n = static_cast<size_t>(n_);
  if (length <= n) return;
  const size_t quotientLength = length - n;
  topReversed_.assign(a.rbegin(), a.rbegin() + static_cast<ptrdiff_t>(quotientLength));
  product_.resize(2 * quotientLength);
  ProductWords(words_, m_, product_.data(), topReversed_.data(), quotientLength, inverse_.data(), quotientLength,
               false);
  quotient_.assign(product_.rend() - static_cast<ptrdiff_t>(quotientLength), product_.rend());
  multiple_.resize(quotientLength + n);
  ProductWords(words_, m_, multiple_.data(), quotient_.data(), quotientLength, f_.data(), n + 1, false);
  a.resize(n);
  for (size_t i = 0; i < n; ++i) a[i] = words_.Sub(a[i], multiple_[i]);
  Normalize(a);
}

void DenseModulus::Reduce(DensePoly& a) {
  Normalize(a);
  const size_t n = static_cast<size_t>(n_);
  if (a.size() <= n) return;
  if (a.size() <= 2 * n + 1) return ReduceShort(a);
  // Horner's scheme in steps of n + 1 coefficients: r := (r x^step + next coefficients) mod f.
  DensePoly r, widened;
  for (size_t position = a.size(); position > 0;) {
    const size_t step = std::min(n + 1, position);
    position -= step;
    widened.assign(a.begin() + static_cast<ptrdiff_t>(position), a.begin() + static_cast<ptrdiff_t>(position + step));
    widened.insert(widened.end(), r.begin(), r.end());
    ReduceShort(widened);
    r.swap(widened);
  }
  a.swap(r);
}

void DenseModulus::MulMod(DensePoly& out, const DensePoly& a, const DensePoly& b) {
  DenseModularProduct(m_, out, a, b);
  Reduce(out);
}

void DenseModulus::SqrMod(DensePoly& out, const DensePoly& a) { MulMod(out, a, a); }

void DenseModulus::TimesXMod(DensePoly& a) {
  if (a.empty()) return;
  const size_t n = static_cast<size_t>(n_);
  if (a.size() < n) {
    a.insert(a.begin(), 0);
    return;
  }
  const auto times = words_.By(a[n - 1]);
  for (size_t i = n - 1; i > 0; --i) a[i] = words_.Sub(a[i - 1], times(f_[i]));
  a[0] = words_.Sub(0, times(f_[0]));
  Normalize(a);
}

// Left to right by a sliding window: each run of at most `width` bits from a one to a one costs
// its squarings and one product by a precomputed odd power a, a^3, ..., a^(2^width - 1).
DensePoly DenseModulus::PowMod(const DensePoly& a, const std::vector<uint64_t>& exponent) {
  const std::vector<uint64_t> e = Trimmed(exponent);
  if (e.empty()) return DensePoly{1};
  const auto top = static_cast<int64_t>(TopBit(e));
  const int64_t width = top < 8 ? 1 : top < 24 ? 2 : top < 80 ? 3 : top < 240 ? 4 : 5;
  std::vector<DensePoly> odd(size_t{1} << (width - 1));
  odd[0] = a;
  DensePoly power, next;
  if (odd.size() > 1) SqrMod(power, a);
  for (size_t k = 1; k < odd.size(); ++k) MulMod(odd[k], odd[k - 1], power);
  bool started = false;
  for (int64_t i = top; i >= 0;) {
    int64_t j = std::max<int64_t>(i - width + 1, 0);
    if (!Bit(e, static_cast<size_t>(i))) j = i;  // a zero: one squaring
    while (j < i && !Bit(e, static_cast<size_t>(j))) ++j;
    size_t window = 0;
    for (int64_t t = i; t >= j; --t) {
      window = 2 * window + Bit(e, static_cast<size_t>(t));
      if (started) {
        SqrMod(next, power);
        power.swap(next);
      }
    }
    if (window != 0 && started) {
      MulMod(next, power, odd[window / 2]);
      power.swap(next);
    } else if (window != 0) {
      power = odd[window / 2];
      started = true;
    }
    i = j - 1;
  }
  return power;
}

DensePoly DenseModulus::PowMod(const DensePoly& a, const mpz_t e) { return PowMod(a, ExponentLimbs(e)); }

// The leading bits are taken while x^k stays below degree n, where squaring is a shift; from there
// each bit squares modulo f and, for a one, multiplies by x, which is a shift and one subtraction.
DensePoly DenseModulus::PowXMod(const std::vector<uint64_t>& exponent) {
  const std::vector<uint64_t> e = Trimmed(exponent);
  if (e.empty()) return DensePoly{1};
  size_t i = TopBit(e) + 1, k = 0;
  while (i > 0 && 2 * k + Bit(e, i - 1) < static_cast<size_t>(n_)) k = 2 * k + Bit(e, --i);
  DensePoly power(k + 1, 0), next;
  power[k] = 1;
  while (i-- > 0) {
    SqrMod(next, power);
    power.swap(next);
    if (Bit(e, i)) TimesXMod(power);
  }
  return power;
}

DensePoly DenseModulus::PowXMod(const mpz_t e) { return PowXMod(ExponentLimbs(e)); }

}  // namespace zandrel
