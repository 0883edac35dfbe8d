// Greatest common divisor of two non-zero magnitudes by a mix of binary and Euclidean steps.
//
// Contract: a and b trimmed and non-zero; g has min(na, nb) + 1 digits and overlaps nothing;
// `scratch` holds GcdScratchDigits(na, nb) digits. Returns the length of g.
//
// The factors of two are removed from both operands first (the smaller count of them belongs to
// the gcd) and the rest works on odd numbers A, B with a third number C. For odd A, B every
// difference or remainder may be freed of its factors of two without changing gcd(A, B), since
// that gcd is odd. Each round replaces the larger of A and B by the stripped |A - B| and then
// takes one remainder, which shrinks the pair by Euclid's step, followed by one more binary
// step; when the leading digits show that the quotient is 1, a subtraction replaces the
// division. Pairs of one-digit values finish with WordGcd.
#include <algorithm>
#include <cstring>

#include "numbers/kernels/kernels.h"

namespace zandrel {

namespace {

// A value held in one of the three scratch vectors; rounds swap the vectors, never copy them.
struct Odd {
  int32_t* d;
  int32_t n;
  bool IsZero() const { return n == 1 && d[0] == 0; }
  bool IsOne() const { return n == 1 && d[0] == 1; }
  int32_t Top() const { return d[n - 1]; }
};

int Compare(const Odd& x, const Odd& y) { return CompareMagnitudes(x.d, x.n, y.d, y.n); }

// out := x - y for x >= y.
void Subtract(Odd& out, const Odd& x, const Odd& y) {
  SubMagnitudes(out.d, x.d, x.n, y.d, y.n);
  out.n = TrimmedLength(out.d, x.n);
}

void Strip(Odd& x) {
  int64_t ignored = 0;
  x.n = StripTwos(x.d, x.n, ignored);
}

void SetWord(Odd& out, int32_t value) {
  out.d[0] = value;
  out.n = 1;
}

// out := x mod y.
void Remainder(Odd& out, const Odd& x, const Odd& y, int32_t* divisionScratch) {
  out.n = NumModList(out.d, y.d, y.n, x.d, x.n, divisionScratch);
}

// The gcd of odd A and B; the result is one of the three vectors.
Odd OddGcd(Odd A, Odd B, Odd C, int32_t* divisionScratch) {
  if (Compare(A, B) > 0) {
    Subtract(C, A, B);
  } else {
    Subtract(C, B, A);
  }
  while (!C.IsZero()) {
    Strip(C);
    if (C.IsOne()) return C;
    // C replaces the larger of A and B; then A >= B.
    std::swap(Compare(A, B) > 0 ? A : B, C);
    if (Compare(A, B) < 0) std::swap(A, B);
    // A quotient of 1 is a subtraction.
    if (A.n == B.n && A.Top() < 2 * B.Top()) {
      Subtract(C, A, B);
      if (C.IsZero()) return B;
      Strip(C);
      if (C.IsOne()) return C;
      std::swap(A, B);  // A := B, B := C
      std::swap(B, C);
    }
    Remainder(C, A, B, divisionScratch);
    if (C.IsZero()) return B;
    if (A.n == 1 && B.n == 1) {
      SetWord(C, WordGcd(B.d[0], A.d[0]));
      return C;
    }
    Strip(C);
    std::swap(A, C);  // A := the stripped remainder, below B
    Subtract(C, B, A);
    Strip(C);
    if (C.IsOne()) return C;
    if (A.n == 1 && B.n == 1) {
      SetWord(C, WordGcd(A.d[0], B.d[0]));
      return C;
    }
    std::swap(B, C);
    if (Compare(B, A) < 0) std::swap(A, B);
    Subtract(C, B, A);
  }
  return A;
}

}  // namespace

int64_t GcdScratchDigits(int32_t na, int32_t nb) {
  const int32_t n = std::max(na, nb);
  return 3 * EvenDigits(n + 1) + DivScratchDigits(n, n);
}

int32_t GcdBinary(int32_t* g, const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* scratch) {
  assert(!(na == 1 && a[0] == 0) && !(nb == 1 && b[0] == 0));
  if (na == 1 && nb == 1) {
    g[0] = WordGcd(a[0], b[0]);
    return 1;
  }
  const int64_t room = EvenDigits(std::max(na, nb) + 1);
  Odd A{scratch, na};
  Odd B{scratch + room, nb};
  Odd C{scratch + 2 * room, 1};
  std::memcpy(A.d, a, sizeof(int32_t) * na);
  std::memcpy(B.d, b, sizeof(int32_t) * nb);
  int64_t twosOfA = 0;
  int64_t twosOfB = 0;
  A.n = StripTwos(A.d, A.n, twosOfA);
  B.n = StripTwos(B.d, B.n, twosOfB);
  const Odd odd = OddGcd(A, B, C, scratch + 3 * room);

  // g := odd * 2^k, k the common factors of two.
  const int64_t k = std::min(twosOfA, twosOfB);
  const int32_t wholeDigits = static_cast<int32_t>(k / kDigitBits);
  std::fill(g, g + wholeDigits, 0);
  const int32_t out = ShiftLeftBits(g + wholeDigits, odd.d, odd.n, static_cast<int32_t>(k % kDigitBits));
  int32_t length = wholeDigits + odd.n;
  if (out != 0) g[length++] = out;
  return length;
}

}  // namespace zandrel
