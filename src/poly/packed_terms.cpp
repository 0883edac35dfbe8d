#include "poly/packed_terms.h"

#include <algorithm>
#include <cstdint>
#include <bit>
#include <cassert>

#include "numbers/kernels/radix.h"

namespace zandrel::packed {

namespace {

constexpr uint64_t kKeyLimit = uint64_t{1} << 63;

// |n| of a rational Number with at most three digits (below 2^84).
UInt128 ShortMagnitude(const Number& n) {
  UInt128 magnitude = 0;
  for (int32_t i = n.count - 1; i >= 0; --i) {
    magnitude = (magnitude << kDigitBits) | static_cast<uint32_t>(n.digits[i] < 0 ? -n.digits[i] : n.digits[i]);
  }
  return magnitude;
}

void ProfileCoefficient(const Number& n, OperandProfile& profile) {
  const int32_t top = n.digits[n.count - 1];
  const int64_t bits = int64_t{kDigitBits} * (n.count - 1) + std::bit_width(static_cast<uint32_t>(top < 0 ? -top : top));
  profile.maxBits = std::max(profile.maxBits, bits);
  if (!profile.fitsWord) return;
  if (n.count > 3) {
    profile.fitsWord = false;
    return;
  }
  const UInt128 magnitude = ShortMagnitude(n);
  if (magnitude >= kKeyLimit) {
    profile.fitsWord = false;
    return;
  }
  profile.maxMagnitude = std::max(profile.maxMagnitude, static_cast<uint64_t>(magnitude));
}

void ProfileList(const PolyNode* list, int level, bool rational, OperandProfile& profile) {
  for (const PolyNode* p = list; p != nullptr; p = p->next) {
    if (p->exponent < 0) profile.negativeExponent = true;
    if (p->isNumber) {
      ++profile.terms;
      if (rational) ProfileCoefficient(*p->coefficient.number, profile);
      continue;
    }
    if (static_cast<int>(profile.maxExponent.size()) <= level) profile.maxExponent.resize(level + 1, 0);
    profile.maxExponent[level] = std::max(profile.maxExponent[level], p->exponent);
    profile.depth = std::max(profile.depth, level + 1);
    ProfileList(p->coefficient.poly, level + 1, rational, profile);
  }
}

// The first node of a list differs from the previous term where its parent did (`change`); every
// later node differs at the list's own level.
void PackList(const PolyNode* list, int level, uint64_t key, uint8_t change, const KeyShape& shape,
              PackedTerms& out) {
  for (const PolyNode* p = list; p != nullptr; p = p->next, change = static_cast<uint8_t>(level)) {
    if (p->isNumber) {
      out.keys.push_back(key);
      out.coefficients.push_back(p->coefficient.number);
      out.firstChange.push_back(change);
    } else {
      PackList(p->coefficient.poly, level + 1, key + static_cast<uint64_t>(p->exponent) * shape.weight[level], change,
               shape, out);
    }
  }
}

int32_t MaxExponentAt(const OperandProfile& profile, int level) {
  return level < static_cast<int>(profile.maxExponent.size()) ? profile.maxExponent[level] : 0;
}

}  // namespace

OperandProfile ProfileOperand(const PolyNode* p, bool rational) {
  OperandProfile profile;
  ProfileList(p, 0, rational, profile);
  return profile;
}

bool ShapeForProduct(KeyShape& shape, const OperandProfile& a, const OperandProfile& b) {
  shape.levels = std::max(a.depth, b.depth);
  shape.radix.assign(shape.levels, 1);
  shape.weight.assign(shape.levels, 1);
  shape.box = 1;
  for (int k = shape.levels - 1; k >= 0; --k) {
    shape.weight[k] = shape.box;
    shape.radix[k] = static_cast<uint64_t>(MaxExponentAt(a, k)) + static_cast<uint64_t>(MaxExponentAt(b, k)) + 1;
    // An exponent of the product beyond 32 bits is the list product's error to report.
    if (shape.radix[k] - 1 > static_cast<uint64_t>(INT32_MAX)) return false;
    const UInt128 box = static_cast<UInt128>(shape.box) * shape.radix[k];
    if (box >= kKeyLimit) return false;
    shape.box = static_cast<uint64_t>(box);
  }
  return true;
}

void PackTerms(PackedTerms& out, const PolyNode* p, const KeyShape& shape, int64_t terms) {
  out.keys.clear();
  out.coefficients.clear();
  out.firstChange.clear();
  out.keys.reserve(terms);
  out.coefficients.reserve(terms);
  out.firstChange.reserve(terms);
  PackList(p, 0, 0, 0, shape, out);
}

int64_t WordValue(const Number& n) {
  int64_t value = 0;
  for (int32_t i = n.count - 1; i >= 0; --i) value = value * (int64_t{1} << kDigitBits) + n.digits[i];
  return value;
}

// ---- CanonicalBuilder ---------------------------------------------------------------------------

CanonicalBuilder::CanonicalBuilder(const KeyShape& shape)
    : shape_(shape), tail_(shape.levels + 1, nullptr), path_(shape.levels, 0), exponents_(shape.levels, 0) {
  tail_[0] = &head_;
}

CanonicalBuilder::~CanonicalBuilder() { GivePoly(head_); }

// A fresh node at the end of the open list of `level`; its coefficient is the nil polynomial
// until the caller sets it, which is safe to give back.
PolyNode* CanonicalBuilder::NewNodeAt(int level, int32_t exponent) {
  PolyNode* node = TakePolyNode();
  node->exponent = exponent;
  *tail_[level] = node;
  tail_[level] = &node->next;
  return node;
}

// A monomial takes the open nodes of the prefix it shares with the open path, and new nodes for
// its levels after that up to its last non-zero exponent; its coefficient is a number node at the
// end of the list below them, since it is the smallest monomial with that prefix. The lists below
// that number node are finished.
Number& CanonicalBuilder::Append(const uint32_t* exponents) {
  int last = shape_.levels;
  while (last > 0 && exponents[last - 1] == 0) --last;
  int shared = 0;
  while (shared < pathLength_ && exponents[shared] == path_[shared]) ++shared;
  for (int k = shared; k < last; ++k) {
    PolyNode* node = NewNodeAt(k, static_cast<int32_t>(exponents[k]));
    path_[k] = exponents[k];
    tail_[k + 1] = &node->coefficient.poly;
  }
  pathLength_ = std::max(shared, last);
  PolyNode* leaf = NewNodeAt(pathLength_, 0);
  leaf->coefficient.number = NewNumber();
  leaf->isNumber = true;
  return *leaf->coefficient.number;
}

Number& CanonicalBuilder::AppendKey(uint64_t key) {
  shape_.Decode(key, 0, exponents_.data());
  return Append(exponents_.data());
}

OwnedPoly CanonicalBuilder::Finish() {
  if (head_ == nullptr) {
    PolyNode* zero = NewNodeAt(0, 0);
    zero->coefficient.number = NewNumber();
    zero->isNumber = true;
    NumSetInt(*zero->coefficient.number, 0);
  }
  OwnedPoly result(head_);
  head_ = nullptr;
  return result;
}

}  // namespace zandrel::packed
