// Conversion to decimal groups against GMP's decimal conversion, the base-10^8 products, and the
// table of powers of 2^28 with and without a (possibly damaged) data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/kernels/kernels.h"
#include "test_decimal_oracle.h"

namespace zandrel::test {
namespace {

// ToDecimal of `value` gives GMP's decimal text, as a group list in normal form; also in place.
void ExpectConverts(mpz_srcptr value) {
  TestNumber n, groups;
  SetFromMpz(n, value);
  ToDecimal(groups, n);
  Mpz expected;
  mpz_set(expected, value);
  ASSERT_TRUE(IsGroupList(groups.n));
  ASSERT_EQ(GroupsText(groups.n.digits, groups.n.count), expected.Decimal());
  ToDecimal(n, n);
  ASSERT_EQ(GroupsText(n.n.digits, n.n.count), expected.Decimal());
}

// Decimal lengths: every length up to 40 (the direct division and the first splits), then
// log-spaced up to 20000, where powers beyond the table are built.
std::vector<int> DecimalLengths() {
  std::vector<int> lengths;
  for (int d = 1; d <= 40; ++d) lengths.push_back(d);
  for (double d = 41; d <= 20000; d *= 1.25) lengths.push_back(static_cast<int>(d));
  lengths.push_back(20000);
  return lengths;
}

TEST(ToDecimal, MatchesGmpFromOneToTwentyThousandDigits) {
  gmp_randstate_t state;
  gmp_randinit_mt(state);
  gmp_randseed_ui(state, 2028);
  for (int d : DecimalLengths()) {
    Mpz power, value;
    mpz_ui_pow_ui(power, 10, d);
    mpz_urandomm(value, state, power);  // up to d digits
    ExpectConverts(value);
    mpz_neg(value, value);
    ExpectConverts(value);
    mpz_sub_ui(value, power, 1);  // d nines: every group 99999999
    ExpectConverts(value);
    ExpectConverts(power);        // one followed by zero groups
  }
  gmp_randclear(state);
}

TEST(ToDecimal, PowersOfTheBaseAndTheirNeighbours) {
  // Runs of zero or full digits in the low parts, around the end of the power table.
  for (int k : {1, 2, 15, 16, 17, 129, 130, 131, 260, 261, 262, 523, 1040, 2083}) {
    Mpz value;
    mpz_ui_pow_ui(value, 2, 28 * k);
    ExpectConverts(value);
    mpz_sub_ui(value, value, 1);
    ExpectConverts(value);
    mpz_add_ui(value, value, 2);
    ExpectConverts(value);
    mpz_neg(value, value);
    ExpectConverts(value);
  }
  Mpz zero;
  ExpectConverts(zero);
}

TEST(ToDecimal, WorksOnRationalFormNumbersInWordMode) {
  Mpz value("-123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890");
  TestNumber n, groups;
  SetFromMpz(n, value);
  WordMode = true;
  ToDecimal(groups, n);
  WordMode = false;
  EXPECT_EQ(GroupsText(groups.n.digits, groups.n.count), value.Decimal());
}

// Random group vectors, biased to all-nines groups, against GMP's product.
TEST(DecimalKernels, ProductsMatchGmpForBalancedAndUnbalancedOperands) {
  std::mt19937_64 random(7);
  auto groups = [&](int32_t n) {
    std::vector<int32_t> g(n);
    const bool nines = random() % 4 == 0;
    for (int32_t& x : g) x = nines ? kGroupBase - 1 : static_cast<int32_t>(random() % kGroupBase);
    if (g[n - 1] == 0) g[n - 1] = 1;
    return g;
  };
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t na = 1 + static_cast<int32_t>(random() % 300);
    const int32_t nb = trial % 2 ? na - static_cast<int32_t>(random() % (na / 2 + 1)) : 1 + static_cast<int32_t>(random() % 300);
    const std::vector<int32_t> a = groups(na), b = groups(nb);
    std::vector<int32_t> r(na + nb);
    std::vector<int64_t> scratch((MulScratchDigits<DecimalGroups>(na, nb) + 1) / 2);
    MulMagnitudes<DecimalGroups>(r.data(), a.data(), na, b.data(), nb, reinterpret_cast<int32_t*>(scratch.data()));
    Mpz x(GroupsText(a.data(), na).c_str()), y(GroupsText(b.data(), nb).c_str()), product;
    mpz_mul(product, x, y);
    const int32_t nr = TrimmedLength(r.data(), na + nb);
    ASSERT_EQ(GroupsText(r.data(), nr), product.Decimal()) << na << " x " << nb;
  }
}

TEST(DecimalKernels, KaratsubaFromElevenGroupsForBalancedOperands) {
  EXPECT_TRUE(UsesKaratsuba<DecimalGroups>(11, 11));
  EXPECT_FALSE(UsesKaratsuba<DecimalGroups>(10, 11));
  EXPECT_TRUE(UsesKaratsuba<DecimalGroups>(11, 21));
  EXPECT_FALSE(UsesKaratsuba<DecimalGroups>(11, 22));
}

// ---- The power table -------------------------------------------------------------------------

void ExpectPowerTableIsExact() {
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) {
    Mpz expected;
    mpz_ui_pow_ui(expected, 2, 28 * k);
    const Number& power = DecimalPower(k);
    ASSERT_TRUE(IsGroupList(power));
    ASSERT_EQ(GroupsText(power.digits, power.count), expected.Decimal()) << "P" << k;
  }
  Mpz large;
  mpz_ui_pow_ui(large, 3, 20000);  // its conversion needs powers beyond the table
  ExpectConverts(large);
}

void PutRecord(std::string& bytes, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The layout of pow2028.bin, from GMP: per power the decimal digit count, then the groups from
// the most significant; then a sentinel record that must be left unread.
std::string PowerFileFromGmp() {
  std::string bytes;
  for (int k = 1; k <= kDecimalPowerCount; ++k) {
    Mpz power;
    mpz_ui_pow_ui(power, 2, 28 * k);
    const std::string text = power.Decimal();
    PutRecord(bytes, static_cast<int32_t>(text.size()));
    const std::size_t first = (text.size() - 1) % kGroupDigits + 1;
    PutRecord(bytes, std::stoi(text.substr(0, first)));
    for (std::size_t i = first; i < text.size(); i += kGroupDigits) PutRecord(bytes, std::stoi(text.substr(i, kGroupDigits)));
  }
  PutRecord(bytes, 4242);
  return bytes;
}

int32_t NextRecord(std::istream& in) {
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24);
}

TEST(DecimalPowers, ComputedWithoutAFileAndReadFromAGoodOne) {
  ExpectPowerTableIsExact();  // whichever way the table was made first
  std::istringstream file(PowerFileFromGmp());
  const int64_t sizeBefore = SystemDataSize;
  ReadDecimalPowers(file);
  EXPECT_EQ(NextRecord(file), 4242);  // the stream stands after the powers
  int64_t groups = 0;
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) groups += DecimalPower(k).count;
  EXPECT_EQ(SystemDataSize - sizeBefore, kDigitNodeBytes * groups);
  ExpectPowerTableIsExact();
}

TEST(DecimalPowers, DamagedFilesNeverChangeAResult) {
  const std::string good = PowerFileFromGmp();
  std::string wrongGroup = good, wrongCount = good;
  wrongGroup[4 * 200] ^= 1;  // a group inside an early power
  wrongCount[0] = 99;        // the digit count of P1
  for (const std::string& bytes : {wrongGroup, wrongCount, good.substr(0, good.size() / 3), std::string()}) {
    std::istringstream file(bytes);
    ReadDecimalPowers(file);
    ExpectPowerTableIsExact();
  }
}

TEST(DecimalPowers, TheGeneratedDataFileAgreesEntirely) {
  const std::filesystem::path path = std::filesystem::path(ZANDREL_TEST_DATA_DIR) / "pow2028.bin";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "pow2028.bin has not been generated";
  std::ifstream file(path, std::ios::binary);
  const int64_t sizeBefore = SystemDataSize;
  ReadDecimalPowers(file);
  int64_t groups = 0;
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) groups += DecimalPower(k).count;
  EXPECT_EQ(SystemDataSize - sizeBefore, kDigitNodeBytes * groups);
  ExpectPowerTableIsExact();
}

}  // namespace
}  // namespace zandrel::test
