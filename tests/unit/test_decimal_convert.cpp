// Conversion to decimal groups against GMP's decimal conversion, and the table of powers of 2^28
// with and without a (possibly damaged) data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/ring/ground_ring.h"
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

// Decimal lengths: every length up to 40, then log-spaced up to 20000; Numbers below 12 digits
// (about 100 decimal digits) are divided by 10^8, longer ones are converted by GMP.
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
  // Runs of zero or full digits: short ones, on both sides of 12 digits, where GMP takes over,
  // and far above.
  for (int k : {1, 2, 10, 11, 12, 130, 523, 2083}) {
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

// ---- The power table -------------------------------------------------------------------------

void ExpectPowerTableIsExact() {
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) {
    Mpz expected;
    mpz_ui_pow_ui(expected, 2, 28 * k);
    const Number& power = DecimalPower(k);
    ASSERT_TRUE(IsGroupList(power));
    ASSERT_EQ(GroupsText(power.digits, power.count), expected.Decimal()) << "P" << k;
  }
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
