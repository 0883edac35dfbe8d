/*
 * Coefficient arithmetic follows the ground-ring settings. Outside word mode each operation goes
 * to the big-integer routines. In word mode with ModularRing set, it uses the modular word
 * routines. Otherwise it works on 32-bit words that wrap.
 */
#include "poly/poly_coef.h"

#include <utility>

#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"

namespace zandrel {

namespace {

// Words with reduction off are plain machine integers that wrap like the 32-bit words they are.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

}  // namespace

bool CoefIsZero(const Number& n) {
  // In word mode zero is the word 0; a big integer is zero when it has a single digit 0.
  if (WordMode) return n.word == 0;
  return n.count == 1 && n.digits[0] == 0;
}

void CoefAddTo(const Number& a, Number& b) {
  if (!WordMode) return NumAddTo(a, b);
  // The sum is formed in 64 bits and then wrapped, so 2147483647 + 1 becomes -2147483648.
  b.word = ModularRing ? ModAdd(Modulus, a.word, b.word) : Wrap(int64_t{a.word} + b.word);
}

void CoefSubFrom(const Number& a, Number& b) {
  if (!WordMode) return NumSubFrom(a, b);
  b.word = ModularRing ? ModSub(Modulus, a.word, b.word) : Wrap(int64_t{b.word} - a.word);
}

void CoefMul(Number& c, const Number& a, const Number& b) {
  if (!WordMode) return NumMul(c, a, b);
  c.word = ModularRing ? ModMul(a.word, b.word) : Wrap(int64_t{a.word} * b.word);
}

void CoefNegate(Number& n) {
  if (!WordMode) return NumNegate(n);
  n.word = WordNegate(n.word);
}

void CoefSetInt(Number& n, int64_t v) {
  if (!WordMode) return NumSetInt64(n, v);
  if (!ModularRing) {
    n.word = Wrap(v);
    return;
  }
  // The % keeps the sign of v, so a negative remainder is shifted up: v = -3 with Modulus 7 gives
  // r = -3 and the word 4.
  const int64_t r = v % Modulus;
  n.word = static_cast<int32_t>(r < 0 ? r + Modulus : r);
}

NumberRecord CoefProduct(const Number& a, const Number& b) {
  NumberRecord c = NewNumberRecord();
  CoefMul(*c, a, b);
  return c;
}

}  // namespace zandrel
