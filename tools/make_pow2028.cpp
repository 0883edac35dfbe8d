// Builds pow2028.bin in the directory given as the argument. In order:
// 1. for k = 1..130: the number of decimal digits of 2^(28k), then its base-10^8 groups from
//    the most significant (the powers that turn base-2^28 digits into decimal);
// 2. the 22 factorial checkpoints, ascending;
// 3. their factorials as Numbers: the digit count, then the base-2^28 digits, high first;
// 4. the binomial rows n = 3, 6, ..., 150, each holding C(n, k) for k = 1..n/2. A row starts
//    with a digit count of 1, and an entry with one digit more than the entry before it is
//    preceded by the marker -1; then come the entry's digits, high first. An entry never gains
//    two digits, since C(n, k + 1) / C(n, k) = (n - k) / (k + 1) < 2^28;
// 5. the first 80 binomial entries (rows n = 3..30, all below 2^28) again, as single words.
//
// Checkpoints: 1 and 10 (whose factorials also serve as words), then every hundred from 100 to
// 2000. Binomial coefficients beyond the stored rows (n up to 1754) take three factorials each,
// and with a checkpoint every hundred none of these multiplies more than 99 small factors onto
// a stored factorial.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <vector>

#include "data_output.h"
#include "natural.h"

namespace {

using datagen::Natural;
using datagen::RecordFile;
using datagen::Require;

constexpr int kDecimalPowers = 130;
constexpr int kCheckpoints = 22;
constexpr int kBinomialRows = 50;
constexpr int kBinomialEntries = 1900;
constexpr int kBinomialWords = 80;
constexpr int32_t kMarker = -1;

std::vector<int32_t> FactorialCheckpoints() {
  std::vector<int32_t> checkpoints{1, 10};
  for (int32_t k = 100; k <= 2000; k += 100) checkpoints.push_back(k);
  Require(static_cast<int>(checkpoints.size()) == kCheckpoints, "pow2028: there must be 22 checkpoints");
  return checkpoints;
}

int DecimalLength(uint32_t value) {
  int length = 1;
  for (; value >= 10; value /= 10) ++length;
  return length;
}

void PutDecimalPowers(RecordFile& file) {
  Natural power(datagen::kDecimalBase, 1);
  for (int k = 1; k <= kDecimalPowers; ++k) {
    power.MultiplyBy(datagen::kBinaryBase);
    const std::vector<uint32_t> groups = power.DigitsHighFirst();
    file.Put(8 * (power.Length() - 1) + DecimalLength(groups.front()));
    for (uint32_t group : groups) file.Put(static_cast<int32_t>(group));
  }
}

void PutCheckpointFactorials(RecordFile& file, const std::vector<int32_t>& checkpoints) {
  Natural factorial(datagen::kBinaryBase, 1);
  int32_t reached = 1;
  for (int32_t k : checkpoints) {
    while (reached < k) factorial.MultiplyBy(++reached);
    file.PutNumber(factorial);
  }
}

// C(n, k) for k = 1..n/2 and n = 3, 6, ..., 150, by Pascal's rule.
std::vector<std::vector<Natural>> BinomialRows() {
  std::vector<Natural> pascal{Natural(datagen::kBinaryBase, 1)};
  std::vector<std::vector<Natural>> rows;
  for (int n = 1; n <= 3 * kBinomialRows; ++n) {
    pascal.emplace_back(datagen::kBinaryBase, 1);
    for (int k = n - 1; k >= 1; --k) pascal[k].Add(pascal[k - 1]);
    if (n % 3 == 0) rows.emplace_back(pascal.begin() + 1, pascal.begin() + 1 + n / 2);
  }
  return rows;
}

void PutBinomialRow(RecordFile& file, const std::vector<Natural>& row) {
  int digits = 1;
  for (const Natural& entry : row) {
    if (entry.Length() == digits + 1) {
      file.Put(kMarker);
      ++digits;
    }
    Require(entry.Length() == digits, "pow2028: a binomial entry gains more than one digit");
    file.PutDigits(entry);
  }
}

void PutBinomialWords(RecordFile& file, const std::vector<std::vector<Natural>>& rows) {
  int written = 0;
  for (const auto& row : rows) {
    for (const Natural& entry : row) {
      if (written == kBinomialWords) return;
      Require(entry.Length() == 1, "pow2028: a binomial word does not fit one digit");
      file.PutDigits(entry);
      ++written;
    }
  }
}

// Walks the file as the program reads it, with its checks, and demands that the layout is
// consumed exactly.
void CheckPow2028(const RecordFile& file) {
  int position = 0;
  for (int k = 1; k <= kDecimalPowers; ++k) position += 1 + (file[position] + 7) / 8;
  const int checkpoints = position;
  position += kCheckpoints;
  Require(file[checkpoints] >= 0 && file[checkpoints] <= 1 && file[checkpoints + 1] == 10,
          "pow2028: the first two checkpoints must be 0 or 1, and 10");
  for (int i = 1; i < kCheckpoints; ++i) {
    Require(file[checkpoints + i - 1] < file[checkpoints + i], "pow2028: checkpoints not ascending");
  }
  Require(file[position] == 1 && file[position + 1] == 1, "pow2028: checkpoint factorial 0 is not the word 1");
  Require(file[position + 2] == 1 && file[position + 3] == 3628800, "pow2028: checkpoint factorial 1 is not the word 3628800");
  for (int i = 0; i < kCheckpoints; ++i) position += 1 + file[position];
  std::vector<int32_t> one_digit_values;  // per binomial entry; -1 for an entry of several digits
  for (int i = 1; i <= kBinomialRows; ++i) {
    int digits = 1;
    for (int k = 1; k <= 3 * i / 2; ++k) {
      if (file[position] < 0) {
        ++digits;
        ++position;
      }
      one_digit_values.push_back(digits == 1 ? file[position] : -1);
      position += digits;
    }
  }
  Require(static_cast<int>(one_digit_values.size()) == kBinomialEntries, "pow2028: the binomial rows do not hold 1900 entries");
  for (int e = 0; e < kBinomialWords; ++e) {
    Require(file[position + e] == one_digit_values[e], "pow2028: binomial word " + std::to_string(e + 1) + " differs from its entry");
  }
  Require(position + kBinomialWords == file.Size(), "pow2028: records left over after the binomial words");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_pow2028 DATA_DIRECTORY\n";
    return 2;
  }
  const std::vector<int32_t> checkpoints = FactorialCheckpoints();
  const std::vector<std::vector<Natural>> rows = BinomialRows();
  RecordFile file;
  PutDecimalPowers(file);
  for (int32_t k : checkpoints) file.Put(k);
  PutCheckpointFactorials(file, checkpoints);
  for (const auto& row : rows) PutBinomialRow(file, row);
  PutBinomialWords(file, rows);
  CheckPow2028(file);
  file.Write(std::filesystem::path(argv[1]) / "pow2028.bin");
  return 0;
}
