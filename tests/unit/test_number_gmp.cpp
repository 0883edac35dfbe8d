// The Number operations on both sides of every crossover to GMP's low-level layer and up to a
// million decimal digits, against GMP's own integer functions: products and squares, signed
// division, gcds with their cofactors, extended gcds, square roots, and decimal conversion both
// ways, with negative operands and with results that replace their operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/number.h"
#include "numbers/kernels/thresholds.h"
#include "test_decimal_oracle.h"
#include "test_number_oracle.h"

namespace zandrel::test {
namespace {

// Digit counts around each crossover, then large: 119,000 digits are a million decimal digits.
const std::vector<int32_t> kSmallCounts = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 16, 31, 32, 33};
const std::vector<int32_t> kLargeCounts = {64, 1000, 10000, 119000};

// A signed operand of `digits` digits, negative when `negative`.
void Operand(mpz_t out, Operands& operands, int32_t digits, bool negative) {
  operands.Magnitude(out, digits);
  if (mpz_sgn(out) == 0) mpz_set_ui(out, 1);
  if (negative) mpz_neg(out, out);
}

// Pairs of digit counts: every pair of small counts, and each large count with a few others.
std::vector<std::pair<int32_t, int32_t>> CountPairs() {
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (int32_t a : kSmallCounts) {
    for (int32_t b : kSmallCounts) pairs.emplace_back(a, b);
  }
  for (int32_t a : kLargeCounts) {
    for (int32_t b : {1, 2, 3, 7, 8, 33, a / 2, a}) pairs.emplace_back(a, b);
  }
  return pairs;
}

TEST(NumberGmp, ProductsAndSquaresAcrossTheCrossovers) {
  Operands operands(101);
  int trial = 0;
  for (auto [na, nb] : CountPairs()) {
    Mpz a, b, product, square;
    Operand(a, operands, na, trial % 2 == 1);
    Operand(b, operands, nb, trial++ % 3 == 1);
    mpz_mul(product, a, b);
    mpz_mul(square, a, a);
    TestNumber x, y, c;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumMul(c, x, y);
    ASSERT_TRUE(Holds(c, product)) << na << " x " << nb;
    NumMul(c, x, x);
    ASSERT_TRUE(Holds(c, square)) << na << " squared";
    NumMul(y, x, y);  // into the second operand
    ASSERT_TRUE(Holds(y, product)) << na << " x " << nb;
    NumMul(x, x, x);  // a square in place
    ASSERT_TRUE(Holds(x, square)) << na << " squared in place";
  }
}

TEST(NumberGmp, DivisionsAcrossTheCrossovers) {
  Operands operands(102);
  int trial = 0;
  // (divisor digits, quotient digits): the dividend is a multiple of the divisor, give or take.
  for (auto [nv, nq] : CountPairs()) {
    Mpz v, q, u, expectedQ, expectedR;
    Operand(v, operands, nv, trial % 2 == 1);
    Operand(q, operands, nq, false);
    mpz_mul(u, v, q);
    if (trial % 3 == 0) mpz_add_ui(u, u, 1);
    if (trial % 3 == 1) mpz_sub_ui(u, u, 1);
    if (trial++ % 4 == 1) mpz_neg(u, u);
    ExpectedDivision(expectedQ, expectedR, v, u);
    TestNumber x, y, quotient, remainder;
    SetFromMpz(x, u);
    SetFromMpz(y, v);
    NumDivMod(remainder, quotient, y, x);
    ASSERT_TRUE(Holds(quotient, expectedQ)) << nq << " by " << nv;
    ASSERT_TRUE(Holds(remainder, expectedR)) << nq << " by " << nv;
    NumDivMod(y, x, y, x);  // the quotient replaces u, the remainder v
    ASSERT_TRUE(Holds(x, expectedQ)) << nq << " by " << nv << " in place";
    ASSERT_TRUE(Holds(y, expectedR)) << nq << " by " << nv << " in place";
  }
}

TEST(NumberGmp, GcdsAndCofactorsAcrossTheCrossovers) {
  Operands operands(103);
  int trial = 0;
  for (auto [na, nb] : CountPairs()) {
    // A planted common factor, with powers of two beyond a limb now and then.
    Mpz common, a, b, g, aOverG, bOverG;
    Operand(common, operands, 1 + trial % 5, false);
    if (trial % 4 == 0) mpz_mul_2exp(common, common, 64 * (trial % 3) + 5);
    Operand(a, operands, na, trial % 2 == 1);
    Operand(b, operands, nb, trial++ % 3 == 1);
    mpz_mul(a, a, common);
    mpz_mul(b, b, common);
    mpz_gcd(g, a, b);
    TestNumber x, y, gcd;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumGcd(gcd, x, y);
    ASSERT_TRUE(Holds(gcd, g)) << na << ", " << nb;
    ASSERT_NO_FATAL_FAILURE(ExpectGcdCofactors(a, b, aOverG, bOverG)) << na << ", " << nb;
    NumGcd(x, x, y);  // the gcd replaces an operand
    ASSERT_TRUE(Holds(x, g));
  }
}

// The extended Euclidean algorithm on |a| and |b|, the larger first, with the cofactor of a
// negative operand negated: the cofactors that NumGcdExt must give.
void EuclidCofactors(mpz_t g, mpz_t s, mpz_t t, mpz_srcptr a, mpz_srcptr b) {
  Mpz r0, r1, s0, s1, t0, t1, q, r, product;
  const bool swapped = mpz_cmpabs(a, b) < 0;
  mpz_abs(r0, swapped ? b : a);
  mpz_abs(r1, swapped ? a : b);
  mpz_set_ui(s0, 1);
  mpz_set_ui(t1, 1);
  while (r1.Sign() != 0) {
    mpz_tdiv_qr(q, r, r0, r1);
    mpz_swap(r0, r1);
    mpz_swap(r1, r);
    mpz_mul(product, q, s1);
    mpz_sub(s0, s0, product);
    mpz_swap(s0, s1);
    mpz_mul(product, q, t1);
    mpz_sub(t0, t0, product);
    mpz_swap(t0, t1);
  }
  mpz_set(g, r0);
  mpz_set(s, swapped ? t0 : s0);
  mpz_set(t, swapped ? s0 : t0);
  if (mpz_sgn(a) < 0) mpz_neg(s, s);
  if (mpz_sgn(b) < 0) mpz_neg(t, t);
}

void ExpectEuclidCofactors(mpz_srcptr a, mpz_srcptr b) {
  Mpz g, s, t;
  EuclidCofactors(g, s, t, a, b);
  TestNumber x, y, gcd, sa, tb;
  SetFromMpz(x, a);
  SetFromMpz(y, b);
  NumGcdExt(gcd, sa, tb, x, y);
  Mpz shownA, shownB;
  mpz_set(shownA, a);
  mpz_set(shownB, b);
  ASSERT_TRUE(Holds(gcd, g)) << shownA.Decimal() << ", " << shownB.Decimal();
  ASSERT_TRUE(Holds(sa, s)) << shownA.Decimal() << ", " << shownB.Decimal();
  ASSERT_TRUE(Holds(tb, t)) << shownA.Decimal() << ", " << shownB.Decimal();
}

TEST(NumberGmp, ExtendedGcdsHaveEuclidsCofactors) {
  // Zeros, equal operands, divisors, |a| or |b| twice the gcd, signs.
  for (int a = -12; a <= 12; ++a) {
    for (int b = -12; b <= 12; ++b) {
      Mpz x, y;
      mpz_set_si(x, a);
      mpz_set_si(y, b);
      ExpectEuclidCofactors(x, y);
    }
  }
  Operands operands(104);
  for (int trial = 0; trial < 300; ++trial) {
    Mpz a, b, common;
    operands.Signed(a, operands.Count(120));
    operands.Signed(b, operands.Count(120));
    Operand(common, operands, 1 + trial % 3, false);
    if (trial % 2 == 0) {
      mpz_mul(a, a, common);
      mpz_mul(b, b, common);
    }
    if (trial % 7 == 0) mpz_mul(a, b, common);  // b divides a
    ExpectEuclidCofactors(a, b);
  }
}

TEST(NumberGmp, LargeExtendedGcdsSatisfyTheirIdentity) {
  Operands operands(105);
  for (int32_t digits : {1000, 10000}) {
    Mpz a, b, g, s, t;
    Operand(a, operands, digits, true);
    Operand(b, operands, digits - 3, false);
    mpz_gcdext(g, s, t, a, b);  // GMP's cofactors are unique by their bounds, as Euclid's are
    TestNumber x, y, gcd, sa, tb;
    SetFromMpz(x, a);
    SetFromMpz(y, b);
    NumGcdExt(gcd, sa, tb, x, y);
    ASSERT_TRUE(Holds(gcd, g));
    ASSERT_TRUE(Holds(sa, s));
    ASSERT_TRUE(Holds(tb, t));
  }
}

TEST(NumberGmp, SquareRootsAreFloorsAtEverySize) {
  Operands operands(106);
  for (int32_t digits : {2, 3, 4, 5, 8, 16, 33, 1000, 119000}) {
    Mpz root, square;
    Operand(root, operands, (digits + 1) / 2, false);
    mpz_mul(square, root, root);
    for (int offset : {-1, 0, 1}) {  // just below, at and just above a square
      Mpz n, expected;
      mpz_add_ui(n, square, 0);
      if (offset < 0) mpz_sub_ui(n, n, 1);
      if (offset > 0) mpz_addmul_ui(n, root, 2);  // (root + 1)^2 - 1
      mpz_sqrt(expected, n);
      TestNumber x;
      SetFromMpz(x, n);
      NumSqrt(x);
      ASSERT_TRUE(Holds(x, expected)) << digits << " digits, offset " << offset;
    }
  }
}

TEST(NumberGmp, DecimalConversionBothWaysAtEverySize) {
  Operands operands(107);
  for (int32_t digits : {1, 2, 11, 12, 13, 64, 1000, 119000}) {
    Mpz value;
    Operand(value, operands, digits, digits % 2 == 1);
    TestNumber n, groups;
    SetFromMpz(n, value);
    ToDecimal(groups, n);
    ASSERT_TRUE(IsGroupList(groups.n));
    ASSERT_EQ(GroupsText(groups.n.digits, groups.n.count), value.Decimal()) << digits << " digits";
  }
  const int32_t cutoff = GmpFromDecimalCutoff;
  for (int32_t length : {1, cutoff - 1, cutoff, cutoff + 1, 1000, 1000000}) {
    std::string text(length, '0');
    for (char& c : text) c = static_cast<char>('0' + operands.Next() % 10);
    text = "000" + text;  // leading zeros are dropped
    Mpz expected(text.c_str());
    TestNumber n;
    ReadDecimalDigits(text, n);
    ASSERT_TRUE(Holds(n, expected)) << length << " decimal digits";
  }
}

}  // namespace
}  // namespace zandrel::test
