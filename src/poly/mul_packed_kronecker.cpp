// Packed products by Kronecker substitution (see packed_mul.h).
//
// An operand with terms c_i x^{k_i} (keys k_i, lowest key l) becomes V = sum c_i 2^{f (k_i - l)}
// for a field width f. When every coefficient sum d of the product satisfies 0 <= d < 2^f (residues)
// or |d| < 2^{f-1} (integers), V_a V_b = sum d_k 2^{f k} and the fields of the product are the d_k.
//
// Signed coefficients: V has the sign of its leading coefficient (the lower fields add up to less
// than 2^{f(n-1)} in magnitude), so an operand whose leading coefficient is negative is packed
// negated and the product's sign restored afterwards. V itself is P - N, the fields of the
// positive and of the negative coefficients packed apart. In the product, field k read as an
// unsigned s_k plus the carry c_k from below gives d_k = s_k + c_k, less 2^f when that is at least
// 2^{f-1} (then the carry into field k + 1 is 1). Carries run upwards and the terms are emitted
// downwards, so the carries are found in a first pass.
#include <gmp.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "core/interrupt.h"
#include "numbers/integer/number_internal.h"
#include "numbers/kernels/kernels.h"
#include "poly/packed_mul.h"

namespace zandrel::packed {

namespace {

using Limbs = std::vector<mp_limb_t>;

int64_t CeilLog2(int64_t n) { return std::bit_width(static_cast<uint64_t>(n - 1)); }

uint64_t Span(const PackedTerms& terms) { return terms.keys.front() - terms.keys.back() + 1; }

// dst |= src[0..n) << bit (dst has room for the field and one limb more).
void OrField(mp_limb_t* dst, uint64_t bit, const mp_limb_t* src, int64_t n) {
  mp_limb_t* at = dst + bit / 64;
  const unsigned shift = bit % 64;
  if (shift == 0) {
    for (int64_t i = 0; i < n; ++i) at[i] |= src[i];
    return;
  }
  for (int64_t i = 0; i < n; ++i) {
    at[i] |= src[i] << shift;
    at[i + 1] |= src[i] >> (64 - shift);
  }
}

// out[0..FieldLimbs(bits)) := the `bits` bits of src from `bit` on (src readable one limb past).
void ReadField(mp_limb_t* out, const mp_limb_t* src, uint64_t bit, int64_t bits) {
  const mp_limb_t* at = src + bit / 64;
  const unsigned shift = bit % 64;
  const int64_t n = (bits + 63) / 64;
  for (int64_t i = 0; i < n; ++i) out[i] = shift == 0 ? at[i] : (at[i] >> shift) | (at[i + 1] << (64 - shift));
  if (bits % 64 != 0) out[n - 1] &= (mp_limb_t{1} << (bits % 64)) - 1;
}

bool TopBit(const mp_limb_t* src, uint64_t bit) { return (src[bit / 64] >> (bit % 64)) & 1; }

int64_t FieldLimbs(int64_t bits) { return (bits + 63) / 64; }

// An operand packed: the limbs of |V| and the sign of V.
struct Packed {
  Limbs limbs;
  int64_t count = 0;  // trimmed
  int32_t sign = 1;
};

int64_t LimbsFor(const PackedTerms& terms, int64_t bits) {
  return static_cast<int64_t>((static_cast<UInt128>(Span(terms)) * bits) / 64) + 3;
}

void Trim(Packed& packed) {
  packed.count = static_cast<int64_t>(packed.limbs.size());
  while (packed.count > 1 && packed.limbs[packed.count - 1] == 0) --packed.count;
}

Packed PackResidues(const PackedTerms& terms, int64_t bits) {
  Packed packed;
  packed.limbs.assign(LimbsFor(terms, bits), 0);
  const uint64_t low = terms.keys.back();
  for (int64_t t = 0; t < terms.Size(); ++t) {
    const mp_limb_t residue = static_cast<uint32_t>(terms.coefficients[t]->word);
    OrField(packed.limbs.data(), (terms.keys[t] - low) * bits, &residue, 1);
  }
  Trim(packed);
  return packed;
}

Packed PackIntegers(const PackedTerms& terms, int64_t bits) {
  Packed packed;
  const int64_t size = LimbsFor(terms, bits);
  packed.limbs.assign(size, 0);
  Limbs negative;
  Limbs magnitude(FieldLimbs(bits) + 1);
  const auto signOf = [](const Number& n) { return n.digits[n.count - 1] < 0 ? -1 : 1; };
  packed.sign = signOf(*terms.coefficients[0]);
  const uint64_t low = terms.keys.back();
  for (int64_t t = 0; t < terms.Size(); ++t) {
    const Number& c = *terms.coefficients[t];
    const int32_t count = DigitsToLimbs(magnitude.data(), c.digits, c.count);
    Limbs* target = &packed.limbs;
    if (signOf(c) != packed.sign) {
      if (negative.empty()) negative.assign(size, 0);
      target = &negative;
    }
    OrField(target->data(), (terms.keys[t] - low) * bits, magnitude.data(), count);
  }
  if (!negative.empty()) mpn_sub_n(packed.limbs.data(), packed.limbs.data(), negative.data(), size);
  Trim(packed);
  return packed;
}

// The product of the packed operands, with FieldLimbs + 1 zero limbs of padding for ReadField.
Limbs MultiplyPacked(const Packed& x, const Packed& y, bool same, int64_t bits) {
  Limbs product(x.count + y.count + FieldLimbs(bits) + 1, 0);
  number_internal::ProveGmpWorkspace(x.count + y.count);
  if (same) {
    mpn_sqr(product.data(), x.limbs.data(), x.count);
  } else if (x.count >= y.count) {
    mpn_mul(product.data(), x.limbs.data(), x.count, y.limbs.data(), y.count);
  } else {
    mpn_mul(product.data(), y.limbs.data(), y.count, x.limbs.data(), x.count);
  }
  return product;
}

OwnedPoly EmitResidues(const Limbs& product, uint64_t slots, uint64_t lowKey, int64_t bits, uint64_t modulus,
                       const KeyShape& shape) {
  const Reducer reduce(modulus);
  CanonicalBuilder builder(shape);
  mp_limb_t field[2];
  for (uint64_t k = slots; k-- > 0;) {
    ReadField(field, product.data(), k * bits, bits);
    const uint64_t high = bits > 64 ? field[1] : 0;
    if (field[0] == 0 && high == 0) continue;
    const uint64_t residue = reduce((static_cast<UInt128>(high) << 64) | field[0]);
    if (residue != 0) builder.AppendKey(lowKey + k).word = static_cast<int32_t>(residue);
  }
  return builder.Finish();
}

// carries[k]: the carry into field k when the fields are read as signed values.
std::vector<uint8_t> FieldCarries(const Limbs& product, uint64_t slots, int64_t bits, mp_limb_t* scratch) {
  std::vector<uint8_t> carries(slots + 1, 0);
  const int64_t n = FieldLimbs(bits);
  for (uint64_t k = 0; k < slots; ++k) {
    const uint64_t top = (k + 1) * bits - 1;
    if (TopBit(product.data(), top)) {
      carries[k + 1] = 1;
    } else if (carries[k] != 0) {
      // s_k + 1 reaches 2^{f-1} only when the low f - 1 bits are all ones.
      std::fill(scratch, scratch + n, 0);
      ReadField(scratch, product.data(), k * bits, bits - 1);
      mpn_add_1(scratch, scratch, n, 1);
      carries[k + 1] = (scratch[(bits - 1) / 64] >> ((bits - 1) % 64)) & 1;
    }
  }
  return carries;
}

OwnedPoly EmitIntegers(const Limbs& product, uint64_t slots, uint64_t lowKey, int64_t bits, int32_t sign,
                       const KeyShape& shape) {
  const int64_t n = FieldLimbs(bits);
  Limbs field(n + 1), magnitude(n + 1);
  std::vector<int32_t> digits(DigitsForLimbs(n + 1));
  const std::vector<uint8_t> carries = FieldCarries(product, slots, bits, field.data());
  const mp_limb_t topMask = bits % 64 == 0 ? ~mp_limb_t{0} : (mp_limb_t{1} << (bits % 64)) - 1;
  CanonicalBuilder builder(shape);
  for (uint64_t k = slots; k-- > 0;) {
    ReadField(field.data(), product.data(), k * bits, bits);
    field[n] = 0;
    if (carries[k] != 0) mpn_add_1(field.data(), field.data(), n + 1, 1);
    int32_t fieldSign = sign;
    if (carries[k + 1] != 0) {  // s + c - 2^f: negative, of magnitude 2^f - (s + c)
      if ((field[bits / 64] >> (bits % 64)) & 1) continue;  // s + c = 2^f: zero
      mpn_neg(magnitude.data(), field.data(), n);
      magnitude[n - 1] &= topMask;
      fieldSign = -sign;
    } else {
      std::copy(field.begin(), field.begin() + n, magnitude.begin());
    }
    const mp_size_t count = static_cast<mp_size_t>(TrimmedLength(magnitude.data(), static_cast<int32_t>(n)));
    if (count == 1 && magnitude[0] == 0) continue;
    const auto digitCount = static_cast<int32_t>(DigitsForLimbs(count));
    LimbsToDigits(digits.data(), digitCount, magnitude.data(), static_cast<int32_t>(count), fieldSign);
    NumFromDigits(builder.AppendKey(lowKey + k), digitCount, digits.data());
  }
  return builder.Finish();
}

// Nanoseconds per limb of the longer operand of GMP's product, by the length of the shorter one
// (measured on the reference machine; products of unbalanced operands cost about as many balanced
// products of the shorter length).
double MpnNanosPerLimb(double shorter) {
  constexpr double kLimbs[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  constexpr double kNanos[] = {3, 6, 27, 79, 204, 342, 600};
  if (shorter <= kLimbs[0]) return kNanos[0];
  for (int i = 1; i < 7; ++i) {
    if (shorter <= kLimbs[i]) {
      const double f = std::log(shorter / kLimbs[i - 1]) / std::log(kLimbs[i] / kLimbs[i - 1]);
      return kNanos[i - 1] + f * (kNanos[i] - kNanos[i - 1]);
    }
  }
  return kNanos[6] * shorter / kLimbs[6];
}

// Packing and reading out, per term and per limb of the fields.
constexpr double kTermNanos = 15;
constexpr double kFieldLimbNanos = 2;

}  // namespace

int64_t KroneckerFieldBits(const Ring& ring, const OperandProfile& a, const OperandProfile& b) {
  const int64_t sums = CeilLog2(std::min(a.terms, b.terms));
  if (ring.rational) return a.maxBits + b.maxBits + sums + 1;
  return 2 * std::bit_width(ring.modulus - 1) + sums;
}

double KroneckerNanoseconds(const PackedTerms& a, const PackedTerms& b, int64_t fieldBits) {
  const double limbsA = static_cast<double>(Span(a)) * static_cast<double>(fieldBits) / 64;
  const double limbsB = static_cast<double>(Span(b)) * static_cast<double>(fieldBits) / 64;
  const double product = std::max(limbsA, limbsB) * MpnNanosPerLimb(std::min(limbsA, limbsB));
  return product + 2 * (limbsA + limbsB) * kFieldLimbNanos +
         static_cast<double>(a.Size() + b.Size()) * kTermNanos;
}

OwnedPoly MultiplyKronecker(const Ring& ring, int64_t fieldBits, const KeyShape& shape, const PackedTerms& a,
                            const PackedTerms& b) {
  const bool same = &a == &b;
  const Packed x = ring.rational ? PackIntegers(a, fieldBits) : PackResidues(a, fieldBits);
  const Packed y = same ? Packed{} : ring.rational ? PackIntegers(b, fieldBits) : PackResidues(b, fieldBits);
  CheckInterrupt();
  const Limbs product = MultiplyPacked(x, same ? x : y, same, fieldBits);
  CheckInterrupt();
  const uint64_t slots = Span(a) + Span(b) - 1;
  const uint64_t lowKey = a.keys.back() + b.keys.back();
  if (!ring.rational) return EmitResidues(product, slots, lowKey, fieldBits, ring.modulus, shape);
  return EmitIntegers(product, slots, lowKey, fieldBits, x.sign * (same ? x.sign : y.sign), shape);
}

}  // namespace zandrel::packed
