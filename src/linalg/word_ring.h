// The machine-word forms of the matrix products: every entry is one word, and an entry of the
// product is a sum of word products formed without a value per product.
//
// Residues of Z/m are summed exactly in 64 bits and reduced once every `chunk` products, so the
// result is the residue of the exact sum whatever the modulus. Plain words (word mode with
// modular reduction off, and integer mode outside word mode) are residues modulo 2^32: their
// sums wrap like 32-bit sums, and a 64-bit sum that wraps still has the right low 32 bits. In
// GF(2^8) and GF(2^16) products are field products and sums exclusive or.
#pragma once

#include <cstdint>
#include <limits>

#include "numbers/ring/finite_field.h"
#include "value/quoly.h"

namespace zandrel {

enum class WordSums { Residues, Gf256, Gf65536 };

struct WordRing {
  WordSums sums;
  uint64_t modulus;  // m, or 2^32 for plain words (the field's size in a finite field)
  int64_t chunk;     // Residues: products a 64-bit sum of reduced words can take
  bool digits;       // integer mode outside word mode: entries are integers, not words
};

// The ring of the word forms in the current ground ring (word mode, or integer mode).
WordRing CurrentWordRing();

// The word of an entry: a residue reduced into 0..m-1, a field element (error 37 otherwise), a
// plain word, or in integer mode outside word mode the integer (error 25 beyond 32 bits). In
// integer mode an entry that is not a number is error 227.
uint32_t EntryWord(const WordRing& ring, const Quoly& q);

// The value of a reduced word: a residue or field element, a plain word, or in integer mode
// outside word mode the integer that the 32-bit word stands for.
Value WordValue(const WordRing& ring, uint32_t w);

// The sums of word products in each ring, for kernels that are templates over them: Add forms
// s + a*b (s xor a*b in a field), Reduce gives the word of a sum.
struct ResidueSums {
  uint64_t modulus;
  int64_t chunk;
  uint64_t Add(uint64_t s, uint32_t a, uint32_t b) const { return s + uint64_t{a} * b; }
  uint32_t Reduce(uint64_t s) const { return static_cast<uint32_t>(s % modulus); }
};
struct Gf256Sums {
  static constexpr int64_t chunk = std::numeric_limits<int64_t>::max();
  uint64_t Add(uint64_t s, uint32_t a, uint32_t b) const { return s ^ uint64_t(Gf256Mul(int32_t(a), int32_t(b))); }
  uint32_t Reduce(uint64_t s) const { return static_cast<uint32_t>(s); }
};
struct Gf65536Sums {
  static constexpr int64_t chunk = std::numeric_limits<int64_t>::max();
  uint64_t Add(uint64_t s, uint32_t a, uint32_t b) const { return s ^ uint64_t(Gf65536Mul(int32_t(a), int32_t(b))); }
  uint32_t Reduce(uint64_t s) const { return static_cast<uint32_t>(s); }
};

// Calls kernel(sums) with the sums of the ring.
template <class Kernel>
decltype(auto) WithWordSums(const WordRing& ring, Kernel kernel) {
  switch (ring.sums) {
    case WordSums::Gf256: return kernel(Gf256Sums{});
    case WordSums::Gf65536: return kernel(Gf65536Sums{});
    case WordSums::Residues: break;
  }
  return kernel(ResidueSums{ring.modulus, ring.chunk});
}

}  // namespace zandrel
