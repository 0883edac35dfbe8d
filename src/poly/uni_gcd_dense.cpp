// Kernels of the univariate gcd on dense word arrays (see uni_gcd_dense.h for the representation).
//
// Contract: operands are normalised dense polynomials over the current ground ring, and so is
// every result. Vectors are sized before the coefficient loops run, never inside them; the
// Euclidean loops and the half-gcd recursion poll for an interrupt once per step or call.
//
// Every kernel is a template over the arithmetic of the words (Z/m residues, GF(2^8), GF(2^16)),
// instantiated once per field behind the dispatch of the public routines.
//
// The half-gcd. The quotient of a division depends only on the top coefficients of the operands
// (as many as its degree plus one), so the remainder sequence of a = a1 x^m + a0, b = b1 x^m + b0
// begins with the quotients of the sequence of (a1, b1) for as long as the remainders of the
// latter keep at least half of a1's degree. With n = deg a and m = ceil(n / 2), the matrix R of
// the half-gcd of (a1, b1) therefore carries (a, b) to a pair of its own sequence of degree about
// 3n/4: R (a, b) = (a1', b1') x^m + R (a0, b0). One division step (a, b) := (b, a mod b) gives a
// first degree l >= m; the half-gcd of the top 2(l - m) coefficients, cut at k = 2m - l, then
// takes the second degree below k + (l - m) = m. The matrix of the whole is S Q R.
#include "poly/uni_gcd_dense.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/interrupt.h"
#include "numbers/kernels/radix.h"
#include "numbers/ring/finite_field.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/ring/modular_word.h"
#include "poly/residue_words.h"

namespace zandrel {

namespace {

// ---- The words of the three kinds of field ------------------------------------------------------------

// Z/m: ResidueWords (residue_words.h).

// GF(2^8) and GF(2^16): addition and subtraction are exclusive or, products come from the tables.
struct Gf2Words {
  using Sum = uint32_t;
  static uint32_t Add(uint32_t a, uint32_t b) { return a ^ b; }
  static uint32_t Sub(uint32_t a, uint32_t b) { return a ^ b; }
  static uint32_t Reduce(Sum s) { return s; }
};

struct Gf256Words : Gf2Words {
  static uint32_t Mul(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(Gf256Mul(static_cast<int32_t>(a), static_cast<int32_t>(b)));
  }
  static uint32_t Inverse(uint32_t a) { return Gf256Inverse[a]; }
  static Sum AddProduct(Sum s, uint32_t a, uint32_t b) { return s ^ Mul(a, b); }
  // A fixed factor c multiplies by its row of the product table.
  struct Times {
    const uint16_t* row;
    uint32_t operator()(uint32_t x) const { return row[x]; }
  };
  static Times By(uint32_t c) { return Times{Gf256Product + c * kGf256Size}; }
};

struct Gf65536Words : Gf2Words {
  static uint32_t Mul(uint32_t a, uint32_t b) {
    return static_cast<uint32_t>(Gf65536Mul(static_cast<int32_t>(a), static_cast<int32_t>(b)));
  }
  static uint32_t Inverse(uint32_t a) { return Gf65536Inverse[a]; }
  static Sum AddProduct(Sum s, uint32_t a, uint32_t b) { return s ^ Mul(a, b); }
  // A fixed non-zero factor adds its logarithm.
  struct Times {
    uint32_t log;
    uint32_t operator()(uint32_t x) const {
      if (x == 0) return 0;
      const uint32_t s = Gf65536Log[x] + log;
      constexpr auto order = static_cast<uint32_t>(kGf65536Order);
      return Gf65536Antilog[s < order ? s : s - order];
    }
  };
  static Times By(uint32_t c) { return Times{Gf65536Log[c]}; }
};

// Runs kernel(words) with the words of the current ground ring.
template <class Kernel>
auto WithWordField(Kernel&& kernel) {
  if (GF256) return kernel(Gf256Words{});
  if (GF65536) return kernel(Gf65536Words{});
  return kernel(ResidueWords(static_cast<uint32_t>(Modulus)));
}

// ---- Sums -------------------------------------------------------------------------------------------------

void Normalize(DensePoly& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}

// acc := op(acc, x * x^shift) coefficient by coefficient.
template <class Op>
void Accumulate(DensePoly& acc, const DensePoly& x, size_t shift, Op op) {
  if (x.empty()) return;
  if (acc.size() < x.size() + shift) acc.resize(x.size() + shift, 0);
  uint32_t* r = acc.data() + shift;
  for (size_t i = 0; i < x.size(); ++i) r[i] = op(r[i], x[i]);
  Normalize(acc);
}

template <class F>
void AddShifted(const F& f, DensePoly& acc, const DensePoly& x, size_t shift) {
  Accumulate(acc, x, shift, [&f](uint32_t u, uint32_t v) { return f.Add(u, v); });
}

template <class F>
void Subtract(const F& f, DensePoly& acc, const DensePoly& x) {
  Accumulate(acc, x, 0, [&f](uint32_t u, uint32_t v) { return f.Sub(u, v); });
}

template <class F>
void Scale(const F& f, DensePoly& p, uint32_t c) {
  const auto times = f.By(c);
  for (uint32_t& x : p) x = times(x);
}

// ---- Products ---------------------------------------------------------------------------------------------

// Karatsuba's method pays from operands of this many coefficients on.
constexpr size_t kKaratsubaCutoff = 64;
static_assert(kKaratsubaCutoff <= kDelayedProducts, "the schoolbook products sum without overflow");

// out[0 .. na + nb - 1) := a * b, each coefficient one sum of at most na products (na at most
// kDelayedProducts), reduced once.
template <class F>
void SchoolbookProduct(const F& f, uint32_t* out, const uint32_t* a, size_t na, const uint32_t* b, size_t nb) {
  for (size_t k = 0; k + 1 < na + nb; ++k) {
    const size_t first = k >= nb ? k - nb + 1 : 0;
    const size_t last = std::min(k, na - 1);
    typename F::Sum sum = 0;
    for (size_t i = first; i <= last; ++i) sum = F::AddProduct(sum, a[i], b[k - i]);
    out[k] = f.Reduce(sum);
  }
}

// The scratch words that Karatsuba needs for operands of n coefficients.
size_t KaratsubaScratch(size_t n) {
  if (n < kKaratsubaCutoff) return 0;
  const size_t h = (n + 1) / 2;
  return 4 * h + KaratsubaScratch(h);
}

// out[0 .. 2n - 1) := a * b for operands of n coefficients each. With a = a1 x^h + a0 and
// b = b1 x^h + b0: a b = a1 b1 x^2h + ((a0 + a1)(b0 + b1) - a0 b0 - a1 b1) x^h + a0 b0.
template <class F>
void Karatsuba(const F& f, uint32_t* out, const uint32_t* a, const uint32_t* b, size_t n, uint32_t* scratch) {
  if (n < kKaratsubaCutoff) return SchoolbookProduct(f, out, a, n, b, n);
  const size_t h = (n + 1) / 2, t = n - h;
  uint32_t* sumA = scratch;
  uint32_t* sumB = sumA + h;
  uint32_t* middle = sumB + h;  // 2h - 1 words
  uint32_t* deeper = middle + 2 * h;
  for (size_t i = 0; i < h; ++i) {
    sumA[i] = a[i];
    sumB[i] = b[i];
  }
  for (size_t i = 0; i < t; ++i) {
    sumA[i] = f.Add(sumA[i], a[h + i]);
    sumB[i] = f.Add(sumB[i], b[h + i]);
  }
  Karatsuba(f, out, a, b, h, deeper);
  out[2 * h - 1] = 0;
  Karatsuba(f, out + 2 * h, a + h, b + h, t, deeper);
  Karatsuba(f, middle, sumA, sumB, h, deeper);
  for (size_t i = 0; i + 1 < 2 * h; ++i) middle[i] = f.Sub(middle[i], out[i]);
  for (size_t i = 0; i + 1 < 2 * t; ++i) middle[i] = f.Sub(middle[i], out[2 * h + i]);
  for (size_t i = 0; i + 1 < 2 * h; ++i) out[h + i] = f.Add(out[h + i], middle[i]);
}

// out[0 .. na + nb - 1) := a * b for any lengths: the longer operand is cut into pieces as long
// as the shorter, each piece multiplied by Karatsuba's method.
template <class F>
void Product(const F& f, uint32_t* out, const uint32_t* a, size_t na, const uint32_t* b, size_t nb) {
  if (na > nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  if (na < kKaratsubaCutoff) return SchoolbookProduct(f, out, a, na, b, nb);
  std::fill(out, out + na + nb - 1, 0);
  std::vector<uint32_t> piece(2 * na - 1), scratch(KaratsubaScratch(na));
  for (size_t start = 0; start < nb; start += na) {
    const size_t length = std::min(na, nb - start);
    if (length == na) {
      Karatsuba(f, piece.data(), a, b + start, na, scratch.data());
    } else {
      Product(f, piece.data(), b + start, length, a, na);
    }
    for (size_t i = 0; i + 1 < length + na; ++i) out[start + i] = f.Add(out[start + i], piece[i]);
  }
}

template <class F>
void MultiplyInto(const F& f, DensePoly& out, const DensePoly& a, const DensePoly& b) {
  if (a.empty() || b.empty()) return out.clear();
  out.resize(a.size() + b.size() - 1);
  Product(f, out.data(), a.data(), a.size(), b.data(), b.size());
  Normalize(out);  // over a composite modulus the leading product may vanish
}

// ---- Matrices ---------------------------------------------------------------------------------------------

void SetIdentity(DenseMatrix& M) {
  M.entry[0][0].assign(1, 1);
  M.entry[0][1].clear();
  M.entry[1][0].clear();
  M.entry[1][1].assign(1, 1);
}

// A B.
template <class F>
DenseMatrix MatrixProduct(const F& f, const DenseMatrix& A, const DenseMatrix& B) {
  DenseMatrix C;
  DensePoly product;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      MultiplyInto(f, C.entry[i][j], A.entry[i][0], B.entry[0][j]);
      MultiplyInto(f, product, A.entry[i][1], B.entry[1][j]);
      AddShifted(f, C.entry[i][j], product, 0);
    }
  }
  return C;
}

// ---- Euclid's steps ---------------------------------------------------------------------------------------

// The quotient and a product of one step, kept from step to step.
struct StepSpace {
  DensePoly quotient;
  DensePoly product;
};

// a := a mod b for a non-zero b, and q := a div b when q is given.
template <class F>
void ReduceModulo(const F& f, DensePoly& a, const DensePoly& b, DensePoly* q) {
  const int32_t db = DenseDegree(b);
  const int32_t da = DenseDegree(a);
  if (q != nullptr) q->assign(static_cast<size_t>(std::max(da - db + 1, 0)), 0);
  if (da < db) return;
  const uint32_t inverse = f.Inverse(b.back());
  for (int32_t k = da; k >= db; --k) {
    if (a[k] == 0) continue;
    const uint32_t c = f.Mul(a[k], inverse);
    if (q != nullptr) (*q)[k - db] = c;
    const auto times = f.By(c);
    uint32_t* r = a.data() + (k - db);
    for (int32_t i = 0; i < db; ++i) r[i] = f.Sub(r[i], times(b[i]));
  }
  a.resize(static_cast<size_t>(db));
  Normalize(a);
}

// (a, b) := (b, a mod b); M := [[0, 1], [1, -q]] M when M is given.
template <class F>
void EuclidStep(const F& f, DensePoly& a, DensePoly& b, DenseMatrix* M, StepSpace& space) {
  ReduceModulo(f, a, b, M != nullptr ? &space.quotient : nullptr);
  std::swap(a, b);
  if (M == nullptr) return;
  for (int j = 0; j < 2; ++j) {
    std::swap(M->entry[0][j], M->entry[1][j]);
    MultiplyInto(f, space.product, space.quotient, M->entry[0][j]);
    Subtract(f, M->entry[1][j], space.product);
  }
}

// Euclid's steps while deg b >= lowest.
template <class F>
void EuclidSteps(const F& f, DensePoly& a, DensePoly& b, DenseMatrix* M, int32_t lowest) {
  StepSpace space;
  while (DenseDegree(b) >= lowest) {
    CheckInterrupt();
    EuclidStep(f, a, b, M, space);
  }
}

// ---- The half-gcd -----------------------------------------------------------------------------------------

template <class F>
void HalfGcdIn(const F& f, bool matrixFlag, DenseMatrix& M, DensePoly& a, DensePoly& b);

// p := p div x^k; returns p mod x^k.
DensePoly SplitLow(DensePoly& p, int32_t k) {
  const auto cut = static_cast<std::ptrdiff_t>(std::min(static_cast<size_t>(k), p.size()));
  DensePoly low(p.begin(), p.begin() + cut);
  p.erase(p.begin(), p.begin() + cut);
  Normalize(low);
  return low;
}

// (a, b) := R (a, b) for R the half-gcd matrix of the parts of a and b above x^k: the reduced
// high parts times x^k plus R applied to the low parts.
template <class F>
void ReduceByTop(const F& f, DenseMatrix& R, int32_t k, DensePoly& a, DensePoly& b) {
  const DensePoly a0 = SplitLow(a, k), b0 = SplitLow(b, k);
  HalfGcdIn(f, true, R, a, b);
  DensePoly joined[2], product;
  for (int i = 0; i < 2; ++i) {
    MultiplyInto(f, joined[i], R.entry[i][0], a0);
    MultiplyInto(f, product, R.entry[i][1], b0);
    AddShifted(f, joined[i], product, 0);
  }
  AddShifted(f, joined[0], a, static_cast<size_t>(k));
  AddShifted(f, joined[1], b, static_cast<size_t>(k));
  a = std::move(joined[0]);
  b = std::move(joined[1]);
}

template <class F>
void HalfGcdIn(const F& f, bool matrixFlag, DenseMatrix& M, DensePoly& a, DensePoly& b) {
  CheckInterrupt();
  const int32_t n = DenseDegree(a);
  const int32_t m = n - n / 2;
  if (matrixFlag) SetIdentity(M);
  if (DenseDegree(b) < m) return;
  if (n < kHalfGcdBaseDegree) return EuclidSteps(f, a, b, matrixFlag ? &M : nullptr, std::max(m, 1));
  DenseMatrix R;
  ReduceByTop(f, R, m, a, b);
  if (DenseDegree(b) >= m) {
    StepSpace space;
    EuclidStep(f, a, b, matrixFlag ? &R : nullptr, space);
    if (DenseDegree(b) >= m) {
      DenseMatrix S;
      ReduceByTop(f, S, 2 * m - DenseDegree(a), a, b);
      if (matrixFlag) R = MatrixProduct(f, S, R);
    }
  }
  if (matrixFlag) M = std::move(R);
}

// The half-gcd method from a total degree of `cut` on: a remainder step, the half-gcd, another
// remainder step, as long as the pair stays that large; Euclid's steps finish.
template <class F>
void GcdIn(const F& f, int32_t cut, DensePoly& a, DensePoly& b, DenseMatrix* M) {
  if (M != nullptr) SetIdentity(*M);
  StepSpace space;
  DenseMatrix R;
  while (!b.empty() && int64_t{DenseDegree(a)} + DenseDegree(b) >= cut) {
    EuclidStep(f, a, b, M, space);
    if (b.empty()) break;
    HalfGcdIn(f, M != nullptr, R, a, b);
    if (M != nullptr) *M = MatrixProduct(f, R, *M);
    if (b.empty()) break;
    EuclidStep(f, a, b, M, space);
  }
  EuclidSteps(f, a, b, M, 0);
}

}  // namespace

void DenseProduct(DensePoly& out, const DensePoly& a, const DensePoly& b) {
  WithWordField([&](const auto& f) { MultiplyInto(f, out, a, b); });
}

void DenseResidueProduct(uint32_t m, uint32_t* out, const uint32_t* a, size_t na, const uint32_t* b, size_t nb) {
  Product(ResidueWords(m), out, a, na, b, nb);
}

uint32_t DenseMakeMonic(DensePoly& p) {
  return WithWordField([&](const auto& f) {
    const uint32_t c = f.Inverse(p.back());
    Scale(f, p, c);
    return c;
  });
}

void DenseScale(DensePoly& p, uint32_t c) {
  WithWordField([&](const auto& f) { Scale(f, p, c); });
}

void HalfGcd(bool matrixFlag, DenseMatrix& M, DensePoly& a, DensePoly& b) {
  WithWordField([&](const auto& f) { HalfGcdIn(f, matrixFlag, M, a, b); });
}

void DenseGcd(int32_t cut, DensePoly& a, DensePoly& b, DenseMatrix* cofactors) {
  WithWordField([&](const auto& f) { GcdIn(f, cut, a, b, cofactors); });
}

}  // namespace zandrel
