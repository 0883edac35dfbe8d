// Integer determinants and adjoints by Chinese remaindering, against FLINT: fmpz_mat_det for the
// determinant (both signs, zero, entries of every size), fmpz_mat_inv for the adjoint and the
// inverse; the number of primes shown, and the methods declining beyond the prime tables.
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "linalg/crt_determinant.h"
#include "poly_flint_oracle.h"
#include "test_number_oracle.h"
#include "test_startup_helpers.h"
#include "value/quoly.h"

namespace zandrel {
namespace {

// A column-major table of integer values, as the determinant methods receive it.
struct Table {
  int64_t n;
  std::vector<Value> values;
  std::vector<Quoly*> entries;
  explicit Table(const fmpz_mat_t m) : n(fmpz_mat_nrows(m)) {
    for (int64_t j = 0; j < n; ++j) {
      for (int64_t i = 0; i < n; ++i) {
        values.emplace_back(NewNumberValue(test::NumberFromFmpz(fmpz_mat_entry(m, i, j))));
        entries.push_back(values.back().get());
      }
    }
  }
};

class CrtDeterminantTest : public ::testing::Test {
 protected:
  flint_rand_t state;
  void SetUp() override {
    test::EnsureStartupTables();
    flint_randinit(state);
  }
  void TearDown() override {
    InformativeComments = false;
    flint_randclear(state);
  }
  // Entries of `bits` bits and random signs; with `singular` the last column is the sum of the
  // first two.
  void Random(fmpz_mat_t m, int64_t n, flint_bitcnt_t bits, bool singular) {
    fmpz_mat_init(m, n, n);
    for (int64_t i = 0; i < n; ++i) {
      for (int64_t j = 0; j < n; ++j) fmpz_randbits(fmpz_mat_entry(m, i, j), state, bits);
      if (singular) fmpz_add(fmpz_mat_entry(m, i, n - 1), fmpz_mat_entry(m, i, 0), fmpz_mat_entry(m, i, 1));
    }
  }
};

std::string Decimal(const Number& n) {
  test::Mpz z;
  test::ToMpz(z, n);
  return z.Decimal();
}

std::string Decimal(const fmpz_t f) {
  char* s = fmpz_get_str(nullptr, 10, f);
  std::string text(s);
  flint_free(s);
  return text;
}

struct Case {
  int64_t n;
  flint_bitcnt_t bits;
  bool singular;
};

// Sizes 1 to 60; entries of 1 bit, of one and two digits, at the 62-bit edge of the machine
// integers and beyond it.
const Case kCases[] = {{1, 5, false},   {1, 300, false}, {2, 34, false},   {3, 1, false},   {4, 20, true},
                       {5, 62, false},  {7, 63, false},  {12, 200, false}, {17, 28, false}, {25, 34, true},
                       {40, 34, false}, {60, 10, false}, {60, 56, false}};

TEST_F(CrtDeterminantTest, DeterminantsAgreeWithFlint) {
  for (const Case& c : kCases) {
    for (int trial = 0; trial < 2; ++trial) {
      fmpz_mat_t m;
      Random(m, c.n, c.bits, c.singular);
      fmpz_t det;
      fmpz_init(det);
      fmpz_mat_det(det, m);
      const Table table(m);
      const std::optional<NumberRecord> ours = IntegerDeterminant(table.entries.data(), c.n);
      ASSERT_TRUE(ours.has_value()) << "n = " << c.n;
      EXPECT_EQ(Decimal(**ours), Decimal(det)) << "n = " << c.n << ", " << c.bits << " bits";
      fmpz_clear(det);
      fmpz_mat_clear(m);
    }
  }
}

// R1 * diag(1, ..., 1, 1009, 1013 * 2^k) * R2: the denominators of A^-1 b, which divide the
// determinant, may miss the factors 1009 and 1013 * 2^k, so that the quotient to be found from
// residues is large.
TEST_F(CrtDeterminantTest, DeterminantsWithLargeInvariantFactors) {
  for (const int64_t n : {16, 30, 45}) {
    for (const ulong k : {0, 20}) {
      fmpz_mat_t r1, r2, a;
      Random(r1, n, 5, false);
      Random(r2, n, 5, false);
      fmpz_mat_init(a, n, n);
      for (int64_t j = 0; j < n; ++j) {
        fmpz_mul_ui(fmpz_mat_entry(r1, j, n - 2), fmpz_mat_entry(r1, j, n - 2), 1009);
        fmpz_mul_ui(fmpz_mat_entry(r1, j, n - 1), fmpz_mat_entry(r1, j, n - 1), 1013);
        fmpz_mul_2exp(fmpz_mat_entry(r1, j, n - 1), fmpz_mat_entry(r1, j, n - 1), k);
      }
      fmpz_mat_mul(a, r1, r2);
      fmpz_t det;
      fmpz_init(det);
      fmpz_mat_det(det, a);
      const Table table(a);
      const std::optional<NumberRecord> ours = IntegerDeterminant(table.entries.data(), n);
      ASSERT_TRUE(ours.has_value());
      EXPECT_EQ(Decimal(**ours), Decimal(det)) << "n = " << n << ", k = " << k;
      fmpz_clear(det);
      for (fmpz_mat_struct* m : {r1, r2, a}) fmpz_mat_clear(m);
    }
  }
}

// A 5 x 5 matrix of entries of 4 bits, none zero: the bound is 2^35 (two digits), so the search
// starts at prime 7, and the product of primes 6..9 is the first to reach it: 4 primes.
TEST_F(CrtDeterminantTest, ShowsTheNumberOfProductPrimes) {
  const int64_t entries[5][5] = {
      {9, -8, 1, 2, 3}, {-1, 9, -8, 5, 4}, {2, 3, 9, -9, 1}, {3, 1, -2, 9, -8}, {-4, 5, 6, 7, 9}};
  fmpz_mat_t m;
  fmpz_mat_init(m, 5, 5);
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) fmpz_set_si(fmpz_mat_entry(m, i, j), entries[i][j]);
  }
  const Table table(m);
  InformativeComments = true;
  testing::internal::CaptureStdout();
  const std::optional<NumberRecord> det = IntegerDeterminant(table.entries.data(), 5);
  FlushOutput();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("CRT. number of primes needed is 4:  1 2 3 4"), std::string::npos) << output;
  fmpz_t expected;
  fmpz_init(expected);
  fmpz_mat_det(expected, m);
  ASSERT_TRUE(det.has_value());
  EXPECT_EQ(Decimal(**det), Decimal(expected));
  fmpz_clear(expected);
  fmpz_mat_clear(m);
}

// Entries of 6000 bits: the bound has more digits than the product primes can reach.
TEST_F(CrtDeterminantTest, DeclinesBeyondThePrimeTables) {
  fmpz_mat_t m;
  Random(m, 2, 6000, false);
  const Table table(m);
  EXPECT_FALSE(IntegerDeterminant(table.entries.data(), 2).has_value());
  fmpz_t det;
  fmpz_init(det);
  fmpz_mat_det(det, m);
  std::vector<Quoly*> output(4, nullptr);
  const NumberRecord d(test::NumberFromFmpz(det));
  EXPECT_FALSE(AdjointByCrt(table.entries.data(), 2, *d, false, output.data()));
  for (Quoly* q : output) EXPECT_EQ(q, nullptr);
  fmpz_clear(det);
  fmpz_mat_clear(m);
}

// The adjoint det * A^-1 and the inverse A^-1, entry by entry as decimal fractions.
TEST_F(CrtDeterminantTest, AdjointsAndInversesAgreeWithFlint) {
  const Case cases[] = {{1, 30, false}, {2, 10, false}, {6, 34, false}, {15, 70, false}, {30, 34, false}};
  for (const Case& c : cases) {
    for (const bool invert : {false, true}) {
      fmpz_mat_t m, inverse;
      Random(m, c.n, c.bits, false);
      fmpz_mat_init(inverse, c.n, c.n);
      fmpz_t det, den;
      fmpz_init(det);
      fmpz_init(den);
      fmpz_mat_det(det, m);
      ASSERT_TRUE(fmpz_mat_inv(inverse, den, m));  // random entries of 10 bits or more
      const NumberRecord d(test::NumberFromFmpz(det));
      const Table table(m);
      std::vector<Quoly*> output(static_cast<size_t>(c.n * c.n), nullptr);
      ASSERT_TRUE(AdjointByCrt(table.entries.data(), c.n, *d, invert, output.data())) << "n = " << c.n;
      for (int64_t i = 0; i < c.n; ++i) {
        for (int64_t j = 0; j < c.n; ++j) {
          // A^-1 = inverse / den, adj(A) = det * A^-1.
          fmpq_t expected;
          fmpq_init(expected);
          fmpq_set_fmpz_frac(expected, fmpz_mat_entry(inverse, i, j), den);
          if (!invert) fmpq_mul_fmpz(expected, expected, det);
          char* text = fmpq_get_str(nullptr, 10, expected);
          Quoly* q = output[static_cast<size_t>(i + j * c.n)];
          ASSERT_NE(q, nullptr);
          const std::string ours = q->isRational
                                       ? Decimal(RationalNumerator(*q)) + "/" + Decimal(RationalDenominator(*q))
                                       : Decimal(*q->numerator.number);
          EXPECT_EQ(ours, text) << "n = " << c.n << (invert ? ", inverse" : ", adjoint") << " at " << i << ", " << j;
          flint_free(text);
          fmpq_clear(expected);
          GiveQuoly(q);
        }
      }
      fmpz_clear(det);
      fmpz_clear(den);
      fmpz_mat_clear(m);
      fmpz_mat_clear(inverse);
    }
  }
}

}  // namespace
}  // namespace zandrel
