// Determinants and inverses of word matrices: over Z/p against FLINT's nmod_mat, over composite
// moduli against FLINT's integer determinant reduced modulo m (with columns that hold no unit,
// and determinants that are zero or not units), over GF(2^8) and GF(2^16) against matrices built
// as L * U from the fields' definitions.
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "linalg/word_elimination.h"
#include "test_field_oracle.h"
#include "test_startup_helpers.h"

namespace zandrel {
namespace {

using Words = std::vector<uint32_t>;  // row-major n x n

class WordEliminationTest : public ::testing::Test {
 protected:
  flint_rand_t state;
  void SetUp() override {
    test::EnsureStartupTables();
    flint_randinit(state);
  }
  void TearDown() override { flint_randclear(state); }
  uint32_t Random(uint64_t below) { return static_cast<uint32_t>(n_randint(state, below)); }
};

// The ring of Z/m or of a field, as the session would give it.
WordRing RingOf(const test::RingState& state) {
  test::ScopedRing scoped(state);
  return CurrentWordRing();
}

// How the entries of a test matrix over Z/m are drawn.
enum class Entries {
  Any,       // uniformly
  NonUnits,  // multiples of a prime factor of m only: no column holds a unit
  Rank,      // a product of n x r and r x n factors, r < n: singular modulo every prime factor
};

struct ResidueCase {
  uint32_t modulus;
  int64_t n;
  Entries entries;
};

uint32_t SmallestFactor(uint32_t m) {
  for (uint32_t f = 2; uint64_t{f} * f <= m; ++f) {
    if (m % f == 0) return f;
  }
  return m;
}

void ToFmpz(fmpz_mat_t out, const Words& a, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) fmpz_set_ui(fmpz_mat_entry(out, i, j), a[i * n + j]);
  }
}

// The determinant modulo m of the integer matrix of the representatives.
uint32_t OracleDeterminant(const Words& a, int64_t n, uint32_t m) {
  fmpz_mat_t f;
  fmpz_mat_init(f, n, n);
  ToFmpz(f, a, n);
  fmpz_t det;
  fmpz_init(det);
  fmpz_mat_det(det, f);
  const uint32_t result = static_cast<uint32_t>(fmpz_fdiv_ui(det, m));
  fmpz_clear(det);
  fmpz_mat_clear(f);
  return result;
}

// Whether b is the inverse of a modulo m: a * b reduces to the identity.
bool IsInverse(const Words& a, const Words& b, int64_t n, uint32_t m) {
  fmpz_mat_t fa, fb, product;
  fmpz_mat_init(fa, n, n);
  fmpz_mat_init(fb, n, n);
  fmpz_mat_init(product, n, n);
  ToFmpz(fa, a, n);
  ToFmpz(fb, b, n);
  fmpz_mat_mul(product, fa, fb);
  bool identity = true;
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) identity &= fmpz_fdiv_ui(fmpz_mat_entry(product, i, j), m) == (i == j ? 1 % m : 0);
  }
  fmpz_mat_clear(fa);
  fmpz_mat_clear(fb);
  fmpz_mat_clear(product);
  return identity;
}

std::string Label(const ResidueCase& c) {
  const char* kinds[] = {"any", "non-units", "low rank"};
  return "Z/" + std::to_string(c.modulus) + ", n = " + std::to_string(c.n) + ", " + kinds[int(c.entries)];
}

// Primes below and above 2^16, the largest modulus; composites whose columns may hold no unit.
const ResidueCase kResidueCases[] = {
    {2, 1, Entries::Any},
    {2, 40, Entries::Any},
    {7, 3, Entries::Rank},
    {65521, 60, Entries::Any},
    {1000003, 130, Entries::Any},
    {1000003, 50, Entries::Rank},
    {92000099, 90, Entries::Any},
    {92000099, 1, Entries::Any},
    {4, 6, Entries::NonUnits},
    {4, 30, Entries::Any},
    {12, 2, Entries::NonUnits},
    {12, 5, Entries::NonUnits},
    {12, 40, Entries::Any},
    {65534, 25, Entries::Any},
    {65534, 8, Entries::NonUnits},
    {92000098, 45, Entries::Any},
    {92000098, 7, Entries::NonUnits},
    {92000098, 12, Entries::Rank},
    // Beyond the session's moduli, where a 64-bit sum takes only a few products before it must be
    // reduced: primes near 2^31 and 2^32, and 2^32 - 1.
    {2147483647, 30, Entries::Any},
    {4294967291u, 25, Entries::Any},
    {4294967295u, 20, Entries::Any},
};

constexpr uint32_t kLargestModulus = 92000099;

// The ring of a case: as the session gives it, or chosen for a modulus beyond the session's.
WordRing RingOf(const ResidueCase& c) {
  if (c.modulus > kLargestModulus) return ResidueWordRing(c.modulus);
  return RingOf(test::ModularRingOf(int32_t(c.modulus), SmallestFactor(c.modulus) == c.modulus));
}

class ResidueMatrices : public WordEliminationTest {
 protected:
  Words Draw(const ResidueCase& c) {
    const int64_t n = c.n;
    Words a(static_cast<size_t>(n * n));
    if (c.entries == Entries::Rank) {
      const int64_t r = n / 2;
      Words left(static_cast<size_t>(n * r)), right(static_cast<size_t>(r * n));
      for (uint32_t& w : left) w = Random(c.modulus);
      for (uint32_t& w : right) w = Random(c.modulus);
      for (int64_t i = 0; i < n; ++i) {
        for (int64_t j = 0; j < n; ++j) {
          uint64_t s = 0;
          for (int64_t k = 0; k < r; ++k) s = (s + uint64_t{left[i * r + k]} * right[k * n + j]) % c.modulus;
          a[i * n + j] = static_cast<uint32_t>(s);
        }
      }
      return a;
    }
    // Non-units: multiples of the smallest prime factor f of m or of the smallest prime factor g of
    // m's part prime to f: no entry is prime to m, though the determinant may be a unit.
    const uint32_t f = SmallestFactor(c.modulus);
    uint32_t rest = c.modulus;
    while (rest % f == 0) rest /= f;
    const uint32_t g = rest == 1 ? f : SmallestFactor(rest);
    for (uint32_t& w : a) {
      if (c.entries == Entries::Any) {
        w = Random(c.modulus);
      } else {
        const uint32_t step = Random(2) == 0 ? f : g;
        w = step * Random(c.modulus / step);
      }
    }
    return a;
  }
};

TEST_F(ResidueMatrices, DeterminantsAgreeWithFlint) {
  for (const ResidueCase& c : kResidueCases) {
    const WordRing ring = RingOf(c);
    for (int trial = 0; trial < 3; ++trial) {
      Words a = Draw(c);
      uint32_t expected = OracleDeterminant(a, c.n, c.modulus);
      if (SmallestFactor(c.modulus) == c.modulus) {
        nmod_mat_t f;
        nmod_mat_init(f, c.n, c.n, c.modulus);
        for (int64_t k = 0; k < c.n * c.n; ++k) nmod_mat_entry(f, k / c.n, k % c.n) = a[k];
        expected = static_cast<uint32_t>(nmod_mat_det(f));
        nmod_mat_clear(f);
      }
      EXPECT_EQ(WordDeterminant(ring, a.data(), c.n), expected) << Label(c);
    }
  }
}

// The inverse exists exactly when the determinant is a unit; the non-unit entries give columns
// without a unit that Euclid's algorithm must combine.
TEST_F(ResidueMatrices, InversesExistExactlyForUnitDeterminants) {
  for (const ResidueCase& c : kResidueCases) {
    const WordRing ring = RingOf(c);
    int inverted = 0;
    for (int trial = 0; trial < 40 && inverted < 2; ++trial) {
      const Words a = Draw(c);
      const bool unit = std::gcd(OracleDeterminant(a, c.n, c.modulus), c.modulus) == 1;
      Words b = a;
      ASSERT_EQ(WordInverse(ring, b.data(), c.n), unit) << Label(c);
      if (!unit) continue;
      ++inverted;
      EXPECT_TRUE(IsInverse(a, b, c.n, c.modulus)) << Label(c);
    }
  }
}

// A 2 x 2 matrix over Z/6 whose columns hold no unit, though its determinant -5 is one.
TEST_F(ResidueMatrices, UnitDeterminantWithoutUnitPivots) {
  const WordRing ring = RingOf(test::ModularRingOf(6, false));
  const Words a = {2, 3, 3, 2};
  Words d = a, b = a;
  EXPECT_EQ(WordDeterminant(ring, d.data(), 2), 1u);
  ASSERT_TRUE(WordInverse(ring, b.data(), 2));
  EXPECT_EQ(b, a);  // its own inverse: a * a = (13, 12; 12, 13)
}

// ---- Finite fields ---------------------------------------------------------------------------

struct FieldCase {
  uint32_t size;
  int64_t n;
  bool singular;
};

const FieldCase kFieldCases[] = {{256, 1, false},  {256, 7, true},     {256, 70, false},   {65536, 2, false},
                                 {65536, 9, true}, {65536, 64, false}, {65536, 150, false}};

// a := L * U for a random unit lower triangular L and upper triangular U (one diagonal entry 0 when
// singular), rows then shuffled by a random cyclic shift: its determinant is the product of U's
// diagonal (a shift by s of n rows changes no sign in characteristic 2).
TEST_F(WordEliminationTest, FieldDeterminantsAndInverses) {
  for (const FieldCase& c : kFieldCases) {
    const auto multiply = c.size == 256 ? test::Multiply8 : test::Multiply16;
    const WordRing ring = RingOf(test::FieldOf(int32_t(c.size)));
    const int64_t n = c.n;
    Words lower(static_cast<size_t>(n * n), 0), upper(static_cast<size_t>(n * n), 0);
    uint32_t det = 1;
    for (int64_t i = 0; i < n; ++i) {
      lower[i * n + i] = 1;
      for (int64_t j = 0; j < i; ++j) lower[i * n + j] = Random(c.size);
      upper[i * n + i] = 1 + Random(c.size - 1);
      if (c.singular && i == n / 2) upper[i * n + i] = 0;
      for (int64_t j = i + 1; j < n; ++j) upper[i * n + j] = Random(c.size);
      det = uint32_t(multiply(int32_t(det), int32_t(upper[i * n + i])));
    }
    const int64_t shift = Random(uint64_t(n));
    Words a(static_cast<size_t>(n * n), 0);
    for (int64_t i = 0; i < n; ++i) {
      for (int64_t j = 0; j < n; ++j) {
        uint32_t s = 0;
        for (int64_t k = 0; k < n; ++k) s ^= uint32_t(multiply(int32_t(lower[i * n + k]), int32_t(upper[k * n + j])));
        a[((i + shift) % n) * n + j] = s;
      }
    }
    const std::string label = "GF(" + std::to_string(c.size) + "), n = " + std::to_string(n);
    Words d = a, b = a;
    EXPECT_EQ(WordDeterminant(ring, d.data(), n), det) << label;
    ASSERT_EQ(WordInverse(ring, b.data(), n), !c.singular) << label;
    if (c.singular) continue;
    for (int64_t i = 0; i < n; ++i) {
      for (int64_t j = 0; j < n; ++j) {
        uint32_t s = 0;
        for (int64_t k = 0; k < n; ++k) s ^= uint32_t(multiply(int32_t(a[i * n + k]), int32_t(b[k * n + j])));
        ASSERT_EQ(s, i == j ? 1u : 0u) << label << " at " << i << ", " << j;
      }
    }
  }
}

}  // namespace
}  // namespace zandrel
