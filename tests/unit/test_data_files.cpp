// The generated start-up data files, checked against mathematics rather than against their
// generators: GMP is the oracle for primes and exact integers, the field laws for the
// finite-field tables, the interpolation property for the Lagrange weights.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Failure messages show GMP integers in decimal (the stream operator of gmpxx lives in a
// library the tests do not link).
void PrintTo(const mpz_class& value, std::ostream* out) { *out << value.get_str(); }

namespace zandrel {
namespace {

constexpr int32_t kDigitBase = int32_t{1} << 28;

std::string DataPath(const std::string& name) { return (std::filesystem::path(ZANDREL_TEST_DATA_DIR) / name).string(); }

std::vector<int32_t> ReadRecords(const std::string& name) {
  std::ifstream file(DataPath(name), std::ios::binary | std::ios::ate);
  EXPECT_TRUE(file) << "cannot open " << name;
  std::vector<unsigned char> bytes(file ? static_cast<std::size_t>(file.tellg()) : 0);
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(bytes.size() % 4, 0u) << name;
  std::vector<int32_t> records(bytes.size() / 4);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const uint32_t word = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | uint32_t{bytes[4 * i + 3]} << 24;
    records[i] = static_cast<int32_t>(word);
  }
  return records;
}

std::vector<int64_t> ReadText(const std::string& name) {
  std::ifstream file(DataPath(name));
  EXPECT_TRUE(file) << "cannot open " << name;
  return {std::istream_iterator<int64_t>(file), {}};
}

// Reads a record file front to back, the way the program does.
class RecordReader {
 public:
  explicit RecordReader(const std::string& name) : records_(ReadRecords(name)) {}

  int32_t Next() {
    if (position_ < records_.size()) return records_[position_++];
    if (!overrun_) ADD_FAILURE() << "read past the end";
    overrun_ = true;
    return 0;
  }

  int32_t Peek() const { return position_ < records_.size() ? records_[position_] : 0; }

  void Seek(std::size_t position) {
    EXPECT_LE(position, records_.size());
    position_ = position;
  }

  // `count` base-2^28 digits from the most significant, each carrying the number's sign.
  mpz_class NextDigits(int32_t count) {
    if (!Available(count)) return 0;
    const int32_t leading = records_[position_];
    bool well_formed = leading != 0 || count == 1;
    magnitudes_.clear();
    for (int32_t d = 0; d < count; ++d) {
      const int32_t digit = records_[position_++];
      well_formed &= digit > -kDigitBase && digit < kDigitBase && (digit == 0 || (digit < 0) == (leading < 0));
      magnitudes_.push_back(static_cast<uint32_t>(digit < 0 ? -digit : digit));
    }
    EXPECT_TRUE(well_formed) << "malformed Number ending at record " << position_;
    mpz_class value;
    mpz_import(value.get_mpz_t(), count, 1, sizeof(uint32_t), 0, 32 - 28, magnitudes_.data());
    return leading < 0 ? mpz_class(-value) : value;
  }

  // A number of `digits` decimal digits in base-10^8 groups, the most significant first.
  mpz_class NextDecimalGroups(int32_t digits) {
    const int32_t groups = (digits + 7) / 8;
    if (!Available(groups)) return 0;
    mpz_class value = 0;
    for (int32_t g = 0; g < groups; ++g) {
      const int32_t group = records_[position_++];
      EXPECT_TRUE(group >= 0 && group < 100000000) << "group " << group;
      value = value * 100000000 + group;
    }
    return value;
  }

  // A Number: its digit count, then its digits.
  mpz_class NextNumber() { return NextDigits(Next()); }

  bool AtEnd() const { return position_ == records_.size(); }

 private:
  // Whether `count` records (at least one) remain; a corrupt count ends the reading.
  bool Available(int32_t count) {
    if (count >= 1 && static_cast<std::size_t>(count) <= records_.size() - position_) return true;
    if (!overrun_) ADD_FAILURE() << "count " << count << " at record " << position_;
    position_ = records_.size();
    overrun_ = true;
    return false;
  }

  std::vector<int32_t> records_;
  std::size_t position_ = 0;
  bool overrun_ = false;
  std::vector<uint32_t> magnitudes_;  // scratch of NextDigits
};

// ---- Prime tables

struct PrimeRun {
  const char* name;
  std::vector<int64_t> primes;
  std::size_t count;
  int64_t after;  // the prime just below the run, or -1 when the run may start anywhere
  int64_t last;
};

std::vector<int64_t> Slice(const std::vector<int32_t>& records, std::size_t first, std::size_t count) {
  if (first + count > records.size()) return {};
  return {records.begin() + first, records.begin() + first + count};
}

int64_t NextPrime(int64_t n) {
  mpz_class next;
  mpz_nextprime(next.get_mpz_t(), mpz_class(static_cast<long>(n)).get_mpz_t());
  return next.get_si();
}

// Every list is a run of consecutive primes (so all are prime and ascending); the small primes
// are all those below 10000, and the product primes and big primes go on where the list before
// them stops, ending at the values the program checks.
TEST(DataFiles, PrimeListsAreRunsOfConsecutivePrimes) {
  const std::vector<int32_t> primes = ReadRecords("primes.bin");
  const std::vector<int32_t> product_primes = ReadRecords("primepr.bin");
  const std::vector<int32_t> big = ReadRecords("bprimes.bin");
  EXPECT_EQ(primes.size(), 1229u + 2466u);
  EXPECT_EQ(big.size(), 1516u);
  const PrimeRun runs[] = {
      {"small", Slice(primes, 0, 1229), 1229, 0, 9973},
      {"medium", Slice(primes, 1229, 2466), 2466, -1, 42349},
      {"product", Slice(product_primes, 0, 599), 599, 42349, 48869},
      {"big", Slice(big, 0, 1516), 1516, 48869, 65521},
      {"large", ReadText("lrgpmesw"), 2000, -1, 92000099},
  };
  EXPECT_GE(NextPrime(9973), 10000);
  for (const PrimeRun& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_EQ(run.primes.size(), run.count);
    EXPECT_EQ(run.primes.back(), run.last);
    if (run.after >= 0) {
      EXPECT_EQ(run.primes.front(), NextPrime(run.after));
    }
    EXPECT_TRUE(mpz_probab_prime_p(mpz_class(static_cast<long>(run.primes.front())).get_mpz_t(), 30));
    for (std::size_t i = 0; i + 1 < run.count; ++i) {
      ASSERT_EQ(NextPrime(run.primes[i]), run.primes[i + 1]) << "after entry " << i + 1;
    }
  }
}

// Product i (i = 7..605) is the product of product-prime entries 6..i-1; the last has 332 digits.
TEST(DataFiles, PrimeProductsAreRunningProducts) {
  RecordReader file("primepr.bin");
  std::vector<long> primes;
  for (int i = 6; i <= 604; ++i) primes.push_back(file.Next());
  mpz_class product = 1;
  int32_t digits = 0;
  for (long p : primes) {
    product *= p;
    digits = file.Peek();
    ASSERT_EQ(file.NextNumber(), product) << "after the prime " << p;
  }
  EXPECT_EQ(digits, 332);
  EXPECT_TRUE(file.AtEnd());
}

// ---- pow2028.bin

struct Pow2028 {
  std::vector<int32_t> decimal_digit_counts;
  std::vector<mpz_class> powers;
  std::vector<int32_t> checkpoints;
  std::vector<int32_t> factorial_digit_counts;
  std::vector<mpz_class> factorials;
  std::vector<mpz_class> binomials;  // entry e (from 1) at e - 1
  std::vector<int32_t> binomial_words;
  bool consumed = false;
};

// A row of binomial entries: a running digit count starts at 1 and a negative record raises it.
void ReadBinomialRow(RecordReader& file, int entries, std::vector<mpz_class>& out) {
  int32_t digits = 1;
  for (int k = 1; k <= entries; ++k) {
    if (file.Peek() < 0) {
      file.Next();
      ++digits;
    }
    out.push_back(file.NextDigits(digits));
  }
}

Pow2028 ReadPow2028() {
  RecordReader file("pow2028.bin");
  Pow2028 data;
  for (int k = 1; k <= 130; ++k) {
    const int32_t digits = file.Next();
    data.decimal_digit_counts.push_back(digits);
    data.powers.push_back(file.NextDecimalGroups(digits));
  }
  for (int i = 0; i < 22; ++i) data.checkpoints.push_back(file.Next());
  for (int i = 0; i < 22; ++i) {
    data.factorial_digit_counts.push_back(file.Peek());
    data.factorials.push_back(file.NextNumber());
  }
  for (int row = 1; row <= 50; ++row) ReadBinomialRow(file, 3 * row / 2, data.binomials);
  for (int e = 0; e < 80; ++e) data.binomial_words.push_back(file.Next());
  data.consumed = file.AtEnd();
  return data;
}

class Pow2028Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = new Pow2028(ReadPow2028()); }
  static void TearDownTestSuite() { delete data_; }
  static const Pow2028& Data() { return *data_; }

 private:
  static inline Pow2028* data_ = nullptr;
};

TEST_F(Pow2028Test, FileIsReadExactly) { EXPECT_TRUE(Data().consumed); }

// Each P_k is 2^(28k), with its exact count of decimal digits; the groups are base 10^8.
TEST_F(Pow2028Test, DecimalPowersOfTwoToThe28) {
  for (int k = 1; k <= 130; ++k) {
    mpz_class expected;
    mpz_ui_pow_ui(expected.get_mpz_t(), 2, 28 * k);
    ASSERT_EQ(Data().powers[k - 1], expected) << "k = " << k;
    ASSERT_EQ(Data().decimal_digit_counts[k - 1], static_cast<int32_t>(expected.get_str().size())) << "k = " << k;
  }
}

TEST_F(Pow2028Test, FactorialCheckpoints) {
  const std::vector<int32_t>& k = Data().checkpoints;
  EXPECT_TRUE(k[0] == 0 || k[0] == 1);
  EXPECT_EQ(k[1], 10);
  for (int i = 1; i < 22; ++i) EXPECT_LT(k[i - 1], k[i]);
  EXPECT_LT(k[21], 46341);  // the largest factorial argument of a modular ground ring
  for (int i = 0; i < 22; ++i) {
    mpz_class expected;
    mpz_fac_ui(expected.get_mpz_t(), k[i]);
    EXPECT_EQ(Data().factorials[i], expected) << k[i] << "!";
  }
  // The first two also serve as words: one digit each.
  EXPECT_EQ(Data().factorial_digit_counts[0], 1);
  EXPECT_EQ(Data().factorial_digit_counts[1], 1);
  EXPECT_EQ(Data().factorials[1], 3628800);
}

// C(n, k) for n = 3q is entry k + floor(f(n) / 4), f(n) = (n - 4)q for even q, (q - 1)(n - 1)
// for odd q; the first 80 entries come again as words.
TEST_F(Pow2028Test, BinomialRowsAndTheirIndex) {
  ASSERT_EQ(Data().binomials.size(), 1900u);
  for (int n = 3; n <= 150; n += 3) {
    const int q = n / 3;
    const int f = q % 2 == 0 ? (n - 4) * q : (q - 1) * (n - 1);
    for (int k = 1; k <= n / 2; ++k) {
      mpz_class expected;
      mpz_bin_uiui(expected.get_mpz_t(), n, k);
      ASSERT_EQ(Data().binomials.at(k + f / 4 - 1), expected) << "C(" << n << ", " << k << ")";
    }
  }
  for (int e = 0; e < 80; ++e) EXPECT_EQ(Data().binomial_words[e], Data().binomials[e]) << "word " << e + 1;
  EXPECT_EQ(Data().binomials[79], 155117520);  // C(30, 15)
}

// ---- Finite fields

// Whether every entry is a field element, so that the tables may index each other.
bool AllBelow(const std::vector<int64_t>& values, int64_t size) {
  return std::all_of(values.begin(), values.end(), [size](int64_t v) { return v >= 0 && v < size; });
}

struct Field8 {
  std::vector<int> inverse = std::vector<int>(256);
  std::vector<int> product = std::vector<int>(256 * 256);
  std::vector<int> root = std::vector<int>(256);
  bool exact = false;
  int Mul(int a, int b) const { return product[a * 256 + b]; }
};

Field8 ReadField8() {
  const std::vector<int64_t> values = ReadText("f256d");
  Field8 field;
  field.exact = values.size() == 255 + 256 * 257 / 2 + 256 && AllBelow(values, 256);
  if (!field.exact) return field;
  auto next = values.begin();
  for (int a = 1; a < 256; ++a) field.inverse[a] = static_cast<int>(*next++);
  for (int a = 0; a < 256; ++a) {
    for (int b = a; b < 256; ++b) field.product[a * 256 + b] = field.product[b * 256 + a] = static_cast<int>(*next++);
  }
  for (int a = 0; a < 256; ++a) field.root[a] = static_cast<int>(*next++);
  return field;
}

struct Field16 {
  std::vector<int> antilog, inverse, log, root;  // inverse and log from entry 1
  bool exact = false;
  int Mul(int a, int b) const {
    if (a == 0 || b == 0) return 0;
    const int s = log[a] + log[b];
    return antilog[s < 65535 ? s : s - 65535];
  }
};

Field16 ReadField16() {
  const std::vector<int64_t> values = ReadText("f2t16d");
  Field16 field;
  field.exact = values.size() == 65536 + 3 * 65535 + 1 && AllBelow(values, 65536);
  if (!field.exact) return field;
  auto take = [&values, at = std::size_t{0}](std::size_t count, int offset) mutable {
    std::vector<int> table(offset);
    table.insert(table.end(), values.begin() + at, values.begin() + at + count);
    at += count;
    return table;
  };
  field.antilog = take(65536, 0);
  field.inverse = take(65535, 1);
  field.log = take(65535, 1);
  field.root = take(65536, 0);
  return field;
}

class FieldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gf8_ = new Field8(ReadField8());
    gf16_ = new Field16(ReadField16());
  }
  static void TearDownTestSuite() {
    delete gf8_;
    delete gf16_;
  }
  static const Field8& Gf8() { return *gf8_; }
  static const Field16& Gf16() { return *gf16_; }

 private:
  static inline Field8* gf8_ = nullptr;
  static inline Field16* gf16_ = nullptr;
};

TEST_F(FieldTest, CheckedEntries) {
  ASSERT_TRUE(Gf8().exact);
  ASSERT_TRUE(Gf16().exact);
  EXPECT_EQ(Gf8().inverse[255], 28);
  EXPECT_EQ(Gf8().Mul(255, 255), 19);
  EXPECT_EQ(Gf8().root[255], 78);
  EXPECT_EQ(Gf16().antilog[1], 263);
  EXPECT_EQ(Gf16().antilog[65535], 1);
  EXPECT_EQ(Gf16().antilog[64507], 14);
  EXPECT_EQ(Gf16().inverse[65535], 3602);
  EXPECT_EQ(Gf16().log[65535], 483);
  EXPECT_EQ(Gf16().root[65535], 41708);
}

// Logarithms and antilogarithms are inverse bijections between 0..65534 and 1..65535, so
// 263 generates the multiplicative group; inverses and square roots agree with the product.
TEST_F(FieldTest, Gf16LogarithmsInversesAndRoots) {
  ASSERT_TRUE(Gf16().exact);
  const Field16& f = Gf16();
  for (int i = 0; i < 65535; ++i) ASSERT_EQ(f.log[f.antilog[i]], i) << "i = " << i;
  for (int a = 1; a < 65536; ++a) {
    ASSERT_EQ(f.antilog[f.log[a]], a);
    ASSERT_EQ(f.Mul(a, f.inverse[a]), 1) << "a = " << a;
  }
  for (int a = 0; a < 65536; ++a) ASSERT_EQ(f.Mul(f.root[a], f.root[a]), a) << "a = " << a;
  EXPECT_EQ(f.Mul(f.antilog[40000], f.antilog[30000]), f.antilog[4465]);
}

// The log/antilog product distributes over addition (exclusive or), so with it the tables
// make a field of 65536 elements; sampled, with every a against random b and c.
TEST_F(FieldTest, Gf16ProductDistributesOverExclusiveOr) {
  ASSERT_TRUE(Gf16().exact);
  std::mt19937 random(2028);
  for (int a = 0; a < 65536; ++a) {
    const int b = static_cast<int>(random() % 65536), c = static_cast<int>(random() % 65536);
    ASSERT_EQ(Gf16().Mul(a, b ^ c), Gf16().Mul(a, b) ^ Gf16().Mul(a, c)) << a << ", " << b << ", " << c;
  }
}

// 0..255 is the subfield GF(2^8): its product table is the GF(2^16) product there, its
// inverses and square roots check out, and its product is associative (sampled).
TEST_F(FieldTest, Gf8IsTheSubfield) {
  ASSERT_TRUE(Gf8().exact && Gf16().exact);
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) ASSERT_EQ(Gf8().Mul(a, b), Gf16().Mul(a, b)) << a << " * " << b;
  }
  for (int a = 1; a < 256; ++a) {
    EXPECT_EQ(Gf8().Mul(a, Gf8().inverse[a]), 1) << "a = " << a;
    EXPECT_EQ(Gf8().inverse[a], Gf16().inverse[a]) << "a = " << a;
  }
  for (int a = 0; a < 256; ++a) EXPECT_EQ(Gf8().Mul(Gf8().root[a], Gf8().root[a]), a) << "a = " << a;
  for (int a = 0; a < 256; ++a) {
    for (int b : {2, 3, 29, 255}) {
      for (int c = 0; c < 256; ++c) ASSERT_EQ(Gf8().Mul(Gf8().Mul(a, b), c), Gf8().Mul(a, Gf8().Mul(b, c)));
    }
  }
}

// ---- Characteristic-polynomial weights

// F_m(x) = (x - 1)(x - 2)...(x - m), coefficients from x^m down.
std::vector<mpz_class> NodePolynomial(int m) {
  std::vector<mpz_class> f{1};
  for (int j = 1; j <= m; ++j) {
    f.emplace_back(0);
    for (std::size_t r = f.size() - 1; r >= 1; --r) f[r] -= f[r - 1] * j;
  }
  return f;
}

// Index entry (i, j) points at W(m, j), m = i + 1, the Lagrange weight of node j among 1..m:
// W(m, j) = prod over t != j of (x - t) / (j - t) = N / D with D = (j - 1)!·(m - j)! and
// N·(x - j) = (-1)^(m-j)·F_m. N is then monic up to sign, so N / D is in lowest terms.
TEST(DataFiles, CharacteristicPolynomialWeights) {
  const std::vector<int32_t> index = ReadRecords("charpind.bin");
  ASSERT_EQ(index.size(), 740u);
  RecordReader data("charpdat.bin");
  std::size_t entry = 0;
  for (int m = 2; m <= 38; ++m) {
    const std::vector<mpz_class> f = NodePolynomial(m);
    for (int j = 1; j <= m; ++j, ++entry) {
      data.Seek(index[entry]);
      mpz_class expected_denominator, factorial;
      mpz_fac_ui(expected_denominator.get_mpz_t(), j - 1);
      mpz_fac_ui(factorial.get_mpz_t(), m - j);
      expected_denominator *= factorial;
      ASSERT_EQ(data.NextNumber(), expected_denominator) << "W(" << m << ", " << j << ")";
      ASSERT_EQ(data.Next(), m - 1) << "W(" << m << ", " << j << ")";
      std::vector<mpz_class> numerator(m + 1);  // N followed by a zero: N·(x - j) has m + 1 terms
      for (int c = 0; c < m; ++c) numerator[c] = data.NextNumber();
      const int sign = (m - j) % 2 == 0 ? 1 : -1;
      for (int r = 0; r <= m; ++r) {
        const mpz_class term = r == 0 ? numerator[0] : mpz_class(numerator[r] - numerator[r - 1] * j);
        ASSERT_EQ(mpz_class(term * sign), f[r]) << "W(" << m << ", " << j << "), term " << r;
      }
    }
  }
  EXPECT_TRUE(data.AtEnd());
}

}  // namespace
}  // namespace zandrel
