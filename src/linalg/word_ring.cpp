/*
 * Chooses the word form of matrix entries for the current ground ring, reads each entry as a word
 * and makes values from result words. CurrentWordRing must be called first, since EntryWord and
 * WordValue follow its sums, modulus and digits.
 */
#include "linalg/word_ring.h"

#include <algorithm>

#include "core/errors.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "numbers/ring/table_readiness.h"

namespace zandrel {

namespace {

constexpr int kIntegerTooLargeError = 25;
constexpr int kNumberExpectedError = 227;
constexpr uint64_t kPlainWordModulus = uint64_t{1} << 32;

// Products of residues below m that a 64-bit sum already reduced below m can take.
int64_t ProductsBeforeReduction(uint64_t m) {
  // Sums reduced below m plus room products of at most (m-1)^2 stay within 64 bits. For m = 2^32
  // this gives 1.
  const uint64_t top = m - 1;
  // Avoids dividing by zero for m = 1 and leaves m = 2 unbounded.
  if (top <= 1) return std::numeric_limits<int64_t>::max();
  const uint64_t room = (std::numeric_limits<uint64_t>::max() - top) / (top * top);
  return static_cast<int64_t>(std::min<uint64_t>(room, std::numeric_limits<int64_t>::max()));
}

}  // namespace

WordRing CurrentWordRing() {
  // Plain words modulo 2^32 with no reduction limit, since wrapping keeps the low 32 bits.
  WordRing ring{WordSums::Residues, kPlainWordModulus, std::numeric_limits<int64_t>::max(), !WordMode};
  if (!WordMode || !ModularRing) return ring;
  if (FiniteField) {
    // The field's multiplication table must be ready before any kernel uses it.
    RequireTable(GF256 ? DataTable::Gf256 : DataTable::Gf65536);
    ring.sums = GF256 ? WordSums::Gf256 : WordSums::Gf65536;
    ring.modulus = static_cast<uint64_t>(Modulus);
    return ring;
  }
  ring.modulus = static_cast<uint64_t>(Modulus);
  ring.chunk = ProductsBeforeReduction(ring.modulus);
  return ring;
}

uint32_t EntryWord(const WordRing& ring, const Quoly& q) {
  if (!q.isNumber) ReportError(kNumberExpectedError);
  const Number& n = *q.numerator.number;
  if (ring.digits) {
    int32_t v = 0;
    // Entries beyond 32 bits are error 25; negative integers are kept as their two's-complement
    // word.
    if (!NumToInt(n, v)) ReportError(kIntegerTooLargeError);
    return static_cast<uint32_t>(v);
  }
  const auto w = static_cast<uint32_t>(n.word);
  switch (ring.sums) {
    case WordSums::Residues:
      // A word made with modular reduction off may lie outside 0..m-1.
      return w < ring.modulus ? w : static_cast<uint32_t>(WordResidue(n.word));
    case WordSums::Gf256:
    case WordSums::Gf65536:
      RequireFieldElements(n.word, 0);
      return w;
  }
  return w;
}

Value WordValue(const WordRing& ring, uint32_t w) {
  // Plain words read back as signed 32-bit integers, so 0xFFFFFFFF gives -1.
  if (ring.modulus == kPlainWordModulus) return RingIntegerValue(static_cast<int32_t>(w));
  return RingIntegerValue(w);
}

}  // namespace zandrel
