// Builds charpind.bin and charpdat.bin in the directory given as the argument: the Lagrange
// weight polynomials of the dense characteristic polynomial by interpolation. For the nodes
// 1..m and the node k,
//   W(m, k)(x) = prod over j != k of (x - j) / (k - j)
//              = (-1)^(m-k) · prod over j != k of (x - j) / ((k - 1)! · (m - k)!).
//
// charpind.bin: for i = 1..37 and j = 1..i+1, the position of W(i + 1, j) in charpdat.bin,
// counted in records from 0.
// charpdat.bin: the values in that order, each as the program keeps a quotient: the
// denominator (k - 1)!·(m - k)! as a Number, then the numerator's degree m - 1 and its m
// coefficients from x^(m-1) down to x^0, each a Number whose digits carry its sign. A Number
// is its digit count and its base-2^28 digits, high first. The numerator is monic up to sign,
// so its content is 1 and the quotient is in lowest terms with a positive denominator.
//
// The coefficient of x^(m-1-r) in prod (x - j) is (-1)^r·e_r, with e_r the r-th elementary
// symmetric function of the nodes j != k; the e_r are the coefficients of prod (x + j).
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

constexpr int kRows = 37;  // row i holds the weights for m = i + 1 nodes

// e_0..e_(m-1) for the nodes 1..m without k.
std::vector<Natural> ElementarySymmetric(int m, int k) {
  std::vector<Natural> e{Natural(datagen::kBinaryBase, 1)};
  for (int j = 1; j <= m; ++j) {
    if (j == k) continue;
    e.emplace_back(datagen::kBinaryBase, 0);
    for (std::size_t r = e.size() - 1; r >= 1; --r) {
      Natural term = e[r - 1];
      term.MultiplyBy(j);
      e[r].Add(term);
    }
  }
  return e;
}

Natural WeightDenominator(int m, int k) {
  Natural denominator(datagen::kBinaryBase, 1);
  for (int f = 2; f < k; ++f) denominator.MultiplyBy(f);
  for (int f = 2; f <= m - k; ++f) denominator.MultiplyBy(f);
  return denominator;
}

void PutWeight(RecordFile& data, int m, int k) {
  data.PutNumber(WeightDenominator(m, k));
  data.Put(m - 1);
  const std::vector<Natural> e = ElementarySymmetric(m, k);
  for (int r = 0; r < m; ++r) data.PutNumber(e[r], (m - k + r) % 2 == 0 ? 1 : -1);
}

// Reads a Number at `position` as the program does, checking that its digits lie below 2^28 in
// magnitude, all share one sign and the leading one is non-zero; returns the position after it.
int SkipNumber(const RecordFile& data, int position) {
  const int digits = data[position];
  Require(digits >= 1, "charpdat.bin: a Number without digits");
  const int32_t leading = data[position + 1];
  Require(leading != 0, "charpdat.bin: a Number with a leading zero digit");
  for (int d = 1; d <= digits; ++d) {
    const int32_t digit = data[position + d];
    Require(digit > -int32_t{datagen::kBinaryBase} && digit < int32_t{datagen::kBinaryBase}, "charpdat.bin: digit out of range");
    Require(digit == 0 || (digit < 0) == (leading < 0), "charpdat.bin: digits of mixed sign");
  }
  return position + 1 + digits;
}

// Walks the index and the data as the program reads them: every value starts where the one
// before it ended, has a positive denominator and a numerator of degree m - 1 led by +-1.
void CheckTables(const RecordFile& index, const RecordFile& data) {
  int entry = 0;
  int position = 0;
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= i + 1; ++j, ++entry) {
      Require(index[entry] == position, "charpind.bin: entry out of step with charpdat.bin");
      Require(data[position + 1] > 0, "charpdat.bin: a denominator is not positive");
      position = SkipNumber(data, position);
      Require(data[position] == i, "charpdat.bin: a numerator has the wrong degree");
      ++position;
      Require(data[position] == 1 && (data[position + 1] == 1 || data[position + 1] == -1),
              "charpdat.bin: a numerator is not monic up to sign");
      for (int c = 0; c <= i; ++c) position = SkipNumber(data, position);
    }
  }
  Require(entry == index.Size() && position == data.Size(), "charpdat.bin: records left over");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_charpoly_tables DATA_DIRECTORY\n";
    return 2;
  }
  RecordFile index;
  RecordFile data;
  for (int i = 1; i <= kRows; ++i) {
    for (int j = 1; j <= i + 1; ++j) {
      index.Put(data.Size());
      PutWeight(data, i + 1, j);
    }
  }
  CheckTables(index, data);
  const std::filesystem::path directory(argv[1]);
  index.Write(directory / "charpind.bin");
  data.Write(directory / "charpdat.bin");
  return 0;
}
