// Factorisation over Z/p on dense word arrays (see factor_dense.h).
//
// The distinct-degree step is Shoup's baby-step giant-step form of the plain loop "X := X^p mod f;
// gcd(f, X - x)": with l about sqrt(n / 2), the baby steps h_j = x^(p^j), j < l, and the giant
// steps H_i = x^(p^(l i)) give, in one gcd with f, the product of all factors whose degree lies in
// (l (i - 1), l i], that is the divisors of the product of H_i - h_j over j; the gcds with the
// single H_i - h_j then separate that product by degree. Both are Frobenius images, so each step
// is a composition H(h) mod f (Brent and Kung: the powers h^0 .. h^k, k about sqrt(n), turn a
// composition into linear combinations and about n / k products). The result is the same list of
// (degree, product) pairs as the plain loop finds, at a fraction of its powers and gcds.
#include "poly/factor_dense.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/integer/random.h"
#include "poly/dense_modular.h"
#include "poly/residue_words.h"

namespace zandrel {

namespace {

// A trial that fails to split a product of k >= 2 distinct irreducible factors has probability
// about 1/2; this many failures in a row mean the ground ring is no field.
constexpr int kSplitTrials = 64;

void Trim(DensePoly& p) {
  while (!p.empty() && p.back() == 0) p.pop_back();
}

DensePoly Derivative(uint32_t p, const DensePoly& f) {
  const ResidueWords words(p);
  DensePoly d(f.size() > 1 ? f.size() - 1 : 0);
  for (size_t i = 1; i < f.size(); ++i) d[i - 1] = words.Mul(f[i], static_cast<uint32_t>(i % p));
  Trim(d);
  return d;
}

// The monic gcd of a and b (1 when they are coprime, 0 when both are 0).
DensePoly Gcd(DensePoly a, DensePoly b) {
  if (DenseDegree(a) < DenseDegree(b)) std::swap(a, b);
  DenseGcd(hgcd_cut, a, b, nullptr);
  if (!a.empty()) DenseMakeMonic(a);
  return a;
}

// The p-th root of a p-th power over Z/p: every exponent divided by p, the coefficients fixed.
DensePoly PthRoot(uint32_t p, const DensePoly& g) {
  DensePoly root(DenseDegree(g) / p + 1);
  for (size_t i = 0; i < root.size(); ++i) root[i] = g[i * p];
  return root;
}

DensePoly Minus(const ResidueWords& words, DensePoly a, const DensePoly& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  for (size_t i = 0; i < b.size(); ++i) a[i] = words.Sub(a[i], b[i]);
  Trim(a);
  return a;
}

DensePoly Plus(const ResidueWords& words, DensePoly a, const DensePoly& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  for (size_t i = 0; i < b.size(); ++i) a[i] = words.Add(a[i], b[i]);
  Trim(a);
  return a;
}

// g(h) mod f for a fixed h, by the powers h^0 .. h^k. A composition costs about n / k products
// modulo f and the powers k of them, so for `uses` compositions k = sqrt(n uses) is best.
class Composer {
 public:
  Composer(DenseModulus& modulus, const DensePoly& h, int32_t uses)
      : modulus_(modulus), words_(modulus.Modulus()) {
    const double n = modulus.Degree();
    k_ = static_cast<size_t>(std::clamp(std::ceil(std::sqrt(n * std::max(uses, 1))), 2.0, n));
    powers_.resize(k_ + 1);
    powers_[0] = {1};
    powers_[1] = h;
    for (size_t j = 2; j <= k_; ++j) modulus.MulMod(powers_[j], powers_[j - 1], h);
  }

  DensePoly Compose(const DensePoly& g) {
    const size_t blocks = (g.size() + k_ - 1) / k_;
    DensePoly result, product;
    for (size_t b = blocks; b-- > 0;) {
      DensePoly block = Combination(g, b * k_);
      if (b + 1 < blocks) {
        modulus_.MulMod(product, result, powers_[k_]);
        result = Plus(words_, std::move(block), product);
      } else {
        result = std::move(block);
      }
    }
    return result;
  }

 private:
  // sum over j < k of g[start + j] h^j, the products summed in 64 bits (k is far below the
  // number of products a 64-bit sum holds) and reduced once.
  DensePoly Combination(const DensePoly& g, size_t start) {
    const size_t n = static_cast<size_t>(modulus_.Degree());
    sums_.assign(n, 0);
    const size_t end = std::min(g.size(), start + k_);
    for (size_t i = start; i < end; ++i) {
      const uint64_t c = g[i];
      if (c == 0) continue;
      const DensePoly& power = powers_[i - start];
      uint64_t* sum = sums_.data();
      for (size_t t = 0; t < power.size(); ++t) sum[t] += c * power[t];
    }
    DensePoly block(n);
    for (size_t t = 0; t < n; ++t) block[t] = words_.Reduce(sums_[t]);
    Trim(block);
    return block;
  }

  DenseModulus& modulus_;
  ResidueWords words_;
  size_t k_;
  std::vector<DensePoly> powers_;
  std::vector<uint64_t> sums_;
};

// A random monic polynomial of the given degree over Z/p.
DensePoly RandomMonic(uint32_t p, int32_t degree) {
  DensePoly g(static_cast<size_t>(degree) + 1);
  for (int32_t i = 0; i < degree; ++i) {
    const uint64_t bits = (static_cast<uint64_t>(Rand31()) << 15) ^ static_cast<uint64_t>(RandomWord15());
    g[i] = static_cast<uint32_t>(bits % p);
  }
  g[degree] = 1;
  return g;
}

// (p^d - 1) / 2.
void HalfOrderMinusOne(mpz_t e, uint32_t p, int32_t d) {
  mpz_ui_pow_ui(e, p, static_cast<unsigned long>(d));
  mpz_sub_ui(e, e, 1);
  mpz_fdiv_q_2exp(e, e, 1);
}

// The trace g + g^2 + g^4 + ... + g^(2^(d - 1)) mod f, over Z/2.
DensePoly TraceOverTwo(DenseModulus& modulus, DensePoly g, int32_t d) {
  DensePoly sum = g, square;
  for (int32_t i = 1; i < d; ++i) {
    modulus.SqrMod(square, g);
    g.swap(square);
    if (sum.size() < g.size()) sum.resize(g.size(), 0);
    for (size_t t = 0; t < g.size(); ++t) sum[t] ^= g[t];
    Trim(sum);
  }
  return sum;
}

// A proper monic factor of f (k >= 2 factors of degree d), or nothing when the trial failed.
DensePoly SplittingTrial(uint32_t p, int32_t d, DenseModulus& modulus, const DensePoly& f, const mpz_t exponent) {
  const ResidueWords words(p);
  DensePoly g = RandomMonic(p, p == 2 ? 2 * d : 2 * d - 1);
  modulus.Reduce(g);
  DensePoly t;
  if (p == 2) {
    t = TraceOverTwo(modulus, std::move(g), d);
  } else {
    t = Minus(words, modulus.PowMod(g, exponent), DensePoly{1});
  }
  if (DenseDegree(t) < 1) return {};
  DensePoly h = Gcd(t, f);
  if (DenseDegree(h) < 1 || DenseDegree(h) == DenseDegree(f)) return {};
  return h;
}

void SplitInto(uint32_t p, int32_t d, const DensePoly& f, const mpz_t exponent, std::vector<DensePoly>& out) {
  if (DenseDegree(f) == d) {
    out.push_back(f);
    return;
  }
  DenseModulus modulus(p, f);
  for (int trial = 0; trial < kSplitTrials; ++trial) {
    CheckInterrupt();
    DensePoly h = SplittingTrial(p, d, modulus, f, exponent);
    if (h.empty()) continue;
    DensePoly rest = DenseExactQuotient(p, f, h);
    SplitInto(p, d, h, exponent, out);
    SplitInto(p, d, rest, exponent, out);
    return;
  }
  ReportError(301);
}

bool TopDownLess(const DensePoly& a, const DensePoly& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

}  // namespace

DensePoly DenseExactQuotient(uint32_t p, const DensePoly& a, const DensePoly& b) {
  const ResidueWords words(p);
  const int32_t n = DenseDegree(a), m = DenseDegree(b);
  if (n < m) return {};
  DensePoly r = a, q(static_cast<size_t>(n - m) + 1);
  for (int32_t i = n - m; i >= 0; --i) {
    const uint32_t c = r[static_cast<size_t>(i + m)];
    q[i] = c;
    if (c == 0) continue;
    const auto times = words.By(c);
    for (int32_t j = 0; j <= m; ++j) r[i + j] = words.Sub(r[i + j], times(b[j]));
  }
  return q;
}

std::vector<DenseFactor> DenseSquareFree(uint32_t p, DensePoly f) {
  std::vector<DenseFactor> found;  // in the order found; the list takes them in reverse
  int32_t multiplier = 1;
  while (DenseDegree(f) > 0) {
    CheckInterrupt();
    const DensePoly d = Derivative(p, f);
    if (d.empty()) {
      f = PthRoot(p, f);
      multiplier *= static_cast<int32_t>(p);
      continue;
    }
    DensePoly g = Gcd(f, d);
    DensePoly w = DenseDegree(g) > 0 ? DenseExactQuotient(p, f, g) : f;
    int32_t i = 0;
    while (DenseDegree(w) > 0) {
      if ((i + 1) % static_cast<int64_t>(p) == 0) {
        g = DenseExactQuotient(p, g, w);
        i += 2;
      } else {
        i += 1;
      }
      DensePoly y = Gcd(g, w);
      if (DenseDegree(y) > 0) w = DenseExactQuotient(p, w, y);
      if (DenseDegree(w) >= 1) found.push_back({w, i * multiplier});
      w = std::move(y);
      if (DenseDegree(w) > 0) g = DenseExactQuotient(p, g, w);
    }
    f = PthRoot(p, g);
    multiplier *= static_cast<int32_t>(p);
  }
  std::reverse(found.begin(), found.end());
  return found;
}

std::vector<DenseFactor> DenseDistinctDegree(uint32_t p, const DensePoly& f, bool firstOnly) {
  std::vector<DenseFactor> groups;
  const int32_t n = DenseDegree(f);
  if (n <= 1) {
    if (n == 1) groups.push_back({f, 1});
    return groups;
  }
  const ResidueWords words(p);
  DenseModulus modulus(p, f);
  const int32_t l = std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(n / 2.0))));
  const int32_t giantSteps = (n / 2 + l - 1) / l;
  std::vector<DensePoly> baby(static_cast<size_t>(l) + 1);
  baby[0] = {0, 1};
  baby[1] = modulus.PowXMod(std::vector<uint64_t>{p});
  {
    Composer byFrobenius(modulus, baby[1], l - 1);
    for (int32_t j = 2; j <= l; ++j) baby[j] = byFrobenius.Compose(baby[j - 1]);
  }
  Composer byGiantStep(modulus, baby[l], giantSteps - 1);
  DensePoly rest = f, giant = baby[l], interval, product;
  for (int32_t i = 1; 2 * (l * (i - 1) + 1) <= DenseDegree(rest); ++i) {
    CheckInterrupt();
    if (i > 1) giant = byGiantStep.Compose(giant);
    interval = {1};
    for (int32_t j = 0; j < l; ++j) {
      modulus.MulMod(product, interval, Minus(words, giant, baby[j]));
      interval.swap(product);
    }
    DensePoly found = Gcd(rest, interval);
    if (DenseDegree(found) < 1) continue;
    rest = DenseExactQuotient(p, rest, found);
    for (int32_t j = l - 1; j >= 0 && DenseDegree(found) > 0; --j) {
      DensePoly g = Gcd(found, Minus(words, giant, baby[j]));
      if (DenseDegree(g) < 1) continue;
      found = DenseExactQuotient(p, found, g);
      groups.push_back({std::move(g), l * i - j});
      if (firstOnly) return groups;
    }
  }
  if (DenseDegree(rest) > 0) groups.push_back({rest, DenseDegree(rest)});
  return groups;
}

void DenseSplitEqualDegree(uint32_t p, int32_t d, const DensePoly& f, std::vector<DensePoly>& out) {
  mpz_t exponent;
  mpz_init(exponent);
  struct Clear {
    mpz_t& e;
    ~Clear() { mpz_clear(e); }
  } clear{exponent};
  if (p != 2) HalfOrderMinusOne(exponent, p, d);
  const size_t first = out.size();
  SplitInto(p, d, f, exponent, out);
  std::sort(out.begin() + static_cast<ptrdiff_t>(first), out.end(), TopDownLess);
}

}  // namespace zandrel
