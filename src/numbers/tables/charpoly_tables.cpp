// The characteristic-polynomial data: charpind.bin, read at start-up into the index, and
// charpdat.bin, which stays open so that values are read when they are needed.
#include <fstream>
#include <string>
#include <vector>

#include "memory/pools.h"
#include "core/data_files.h"
#include "numbers/tables/startup_files.h"
#include "numbers/tables/startup_tables.h"

namespace zandrel {

int32_t CharPolyIndex[kCharPolyRows + 1][kCharPolyRows + 2];

namespace {

std::ifstream charPolyData;  // open for the whole session
int64_t charPolyRecords = 0;

constexpr int32_t kMaxCharPolyDigits = 64;  // the largest value, of row 37, has 7 digits
constexpr int64_t kIndexReadBytes = 2964;

// A value's digits go back to the pool whatever the mode: they were read in rational form.
void GiveBack(Number& n) {
  if (n.count != 0) GiveDigits(n.digits, n.capacity);
  n = Number{};
}

bool ReadDataRecord(int32_t& record) {
  unsigned char b[4];
  if (!charPolyData.read(reinterpret_cast<char*>(b), 4)) return false;
  record = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24);
  return true;
}

// A Number of charpdat.bin: its digit count, then its digits from the most significant.
bool ReadDataNumber(Number& n) {
  int32_t count = 0;
  if (!ReadDataRecord(count) || count < 1 || count > kMaxCharPolyDigits) return false;
  std::vector<int32_t> digits(count);
  for (int32_t& digit : digits) {
    if (!ReadDataRecord(digit)) return false;
  }
  return NumberFromHighFirst(digits, n);
}

void Clear(CharPolyValue& value) {
  GiveBack(value.denominator);
  for (Number& coefficient : value.coefficients) GiveBack(coefficient);
  value.degree = -1;
}

}  // namespace

CharPolyValue::~CharPolyValue() { Clear(*this); }

void OpenCharPolyData() {
  charPolyData.close();
  charPolyData.clear();
  charPolyRecords = 0;
  const std::string path = FindDataFile("charpdat.bin");
  if (!path.empty()) charPolyData.open(path, std::ios::binary | std::ios::ate);
  if (path.empty() || !charPolyData) {
    StartupFail("can't find charpdat.bin.");
    return;
  }
  charPolyRecords = static_cast<int64_t>(charPolyData.tellg()) / 4;
}

// charpind.bin: for i = 1..37 and j = 1..i+1 the record position of the value (i, j).
void ReadCharPolyIndex() {
  RecordReader file;
  file.Open("charpind.bin", "can't find charpind.bin.");
  bool inRange = true;
  for (int i = 1; i <= kCharPolyRows; ++i) {
    for (int j = 1; j <= i + 1; ++j) {
      CharPolyIndex[i][j] = file.Next();
      inRange &= CharPolyIndex[i][j] >= 0 && CharPolyIndex[i][j] < charPolyRecords;
    }
  }
  SetTableReady(DataTable::CharPolyIndex, inRange && file.Intact());
  SystemDataSize += kIndexReadBytes;
}

bool ReadCharPolyValue(int i, int j, CharPolyValue& value) {
  Clear(value);
  if (!TableReady(DataTable::CharPolyIndex) || i < 1 || i > kCharPolyRows || j < 1 || j > i + 1) return false;
  charPolyData.clear();
  charPolyData.seekg(std::streamoff{4} * CharPolyIndex[i][j]);
  int32_t degree = -1;
  bool read = ReadDataNumber(value.denominator) && ReadDataRecord(degree) && degree >= 0 && degree <= kCharPolyMaxDegree;
  for (int c = 0; read && c <= degree; ++c) read = ReadDataNumber(value.coefficients[c]);
  if (!read) {
    Clear(value);
    return false;
  }
  value.degree = degree;
  return true;
}

}  // namespace zandrel
