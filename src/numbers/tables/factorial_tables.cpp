// pow2028.bin: the decimal powers of 2^28, then the factorial checkpoints with their factorials
// and the rows of binomial coefficients (first start-up stage); the words of the small binomial
// entries follow in the second stage, which closes the file.
//
// Besides following the layout, the reading checks the tables against arithmetic, so that a
// damaged entry leaves its table unready instead of giving wrong results: each checkpoint
// factorial is compared with the running product of the integers up to its checkpoint modulo a
// prime near 2^28 (recomputing it exactly would cost more than reading it), and along a row of
// binomial coefficients C(n, 1) = n and C(n, k)·k = C(n, k - 1)·(n - k + 1) exactly.
#include <sstream>
#include <string>

#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"
#include "numbers/tables/startup_files.h"
#include "numbers/tables/startup_tables.h"

namespace zandrel {

int32_t FactorialCheckpoints[kCheckpointCount];
Number CheckpointFactorials[kCheckpointCount];
Number BinomialEntries[kBinomialEntryCount + 1];

// The rows before row n hold f(n) / 4 entries, with q = n / 3 and f(n) = (n - 4)·q for even q,
// (q - 1)·(n - 1) for odd q.
int BinomialEntryIndex(int32_t n, int32_t k) {
  const int32_t q = n / 3;
  const int32_t f = q % 2 == 0 ? (n - 4) * q : (q - 1) * (n - 1);
  return k + f / 4;
}

namespace {

RecordReader powerFile;  // open from the first start-up stage to the second
bool binomialRowsRead = false;

constexpr int32_t kTenFactorial = 3628800;
constexpr int32_t kCheckPrime = 268435399;      // the largest prime below 2^28
constexpr int32_t kMaxFactorialDigits = 1 << 24;
constexpr int32_t kMaxBinomialDigits = 8;       // C(150, 75) has 6
constexpr int64_t kBinomialTableBytes = 7600;

void Clear(Number& n) {
  NumSetDigit(n, 0);
  n.word = 0;
}

// The powers come first. Their layout follows from the table computed alongside them, which
// is all that skipping them needs.
bool ReadPowers() {
  std::istringstream powers{std::string(powerFile.Bytes())};
  ReadDecimalPowers(powers);
  for (int32_t k = 1; k <= kDecimalPowerCount; ++k) {
    const int32_t groups = DecimalPower(k).count;
    const int32_t decimalDigits = powerFile.Next();
    if (decimalDigits < 1 || (decimalDigits + kGroupDigits - 1) / kGroupDigits != groups) return false;
    powerFile.Skip(groups);
  }
  return powerFile.Intact();
}

// Ascending arguments of one digit, the domain of the factorial; k_0 is 0 or 1 and k_1 is 10,
// so that their factorials serve as the words 1 and 10!.
bool ReadCheckpoints() {
  bool ascending = true;
  for (int i = 0; i < kCheckpointCount; ++i) {
    FactorialCheckpoints[i] = powerFile.Next();
    ascending &= FactorialCheckpoints[i] > (i == 0 ? -1 : FactorialCheckpoints[i - 1]);
  }
  return ascending && FactorialCheckpoints[kCheckpointCount - 1] < kDigitBase && FactorialCheckpoints[0] <= 1 &&
         FactorialCheckpoints[1] == 10;
}

// A positive Number's residue modulo the check prime.
int32_t CheckResidue(const Number& n) { return ModDigit(n.digits, n.count, kCheckPrime); }

bool ReadCheckpointFactorials(bool checkpointsRead) {
  bool consistent = checkpointsRead;
  uint64_t residue = 1;  // of reached!
  int32_t reached = 1;
  for (int i = 0; i < kCheckpointCount; ++i) {
    Number& factorial = CheckpointFactorials[i];
    if (!powerFile.NextPositiveNumber(kMaxFactorialDigits, factorial)) {
      Clear(factorial);
      consistent = false;
      continue;
    }
    SystemDataSize += int64_t{kDigitNodeBytes} * factorial.count;
    if (!consistent) continue;
    while (reached < FactorialCheckpoints[i]) residue = residue * uint64_t(++reached) % kCheckPrime;
    consistent = CheckResidue(factorial) == int32_t(residue);
  }
  CheckpointFactorials[0].word = 1;
  CheckpointFactorials[1].word = kTenFactorial;
  return consistent && powerFile.Intact();
}

// Whether C(n, k) at `entry` agrees with the entry before it in its row, in digits on the stack.
bool FollowsInRow(int32_t n, int32_t k, int entry) {
  const Number& c = BinomialEntries[entry];
  if (k == 1) return c.count == 1 && c.digits[0] == n;
  const Number& previous = BinomialEntries[entry - 1];
  int32_t left[kMaxBinomialDigits + 1];
  int32_t right[kMaxBinomialDigits + 1];
  const int32_t leftCount = MulDigit(left, c.digits, c.count, k);
  const int32_t rightCount = MulDigit(right, previous.digits, previous.count, n - k + 1);
  return CompareMagnitudes(left, leftCount, right, rightCount) == 0;
}

// Row n holds C(n, k) for k = 1..n/2. The entries share a digit count that starts at 1 and
// that a negative record (a marker, read in place of the entry's first digit) raises by one.
bool ReadBinomialRow(int32_t n, int& entry) {
  bool consistent = true;
  int32_t digits = 1;
  for (int32_t k = 1; k <= n / 2; ++k) {
    ++entry;
    if (powerFile.Peek() < 0) {
      powerFile.Next();
      ++digits;
    }
    Number& c = BinomialEntries[entry];
    if (!powerFile.NextPositiveDigits(digits, kMaxBinomialDigits, c)) {
      Clear(c);
      consistent = false;
      continue;
    }
    SystemDataSize += int64_t{kDigitNodeBytes} * c.count + kNumberRecordBytes;
    consistent = consistent && FollowsInRow(n, k, entry);
  }
  return consistent;
}

bool ReadBinomialRows() {
  bool consistent = true;
  int entry = 0;
  for (int32_t n = 3; n <= kBinomialTableTop; n += 3) consistent &= ReadBinomialRow(n, entry);
  return consistent && powerFile.Intact();
}

// Entries that hold a value become 0 in their own blocks; the others get no block yet, so that
// reading gives each entry a block of its size at once.
void ClearFactorialTables() {
  for (int i = 0; i < kCheckpointCount; ++i) {
    FactorialCheckpoints[i] = 0;
    if (CheckpointFactorials[i].count != 0) Clear(CheckpointFactorials[i]);
  }
  for (Number& entry : BinomialEntries) {
    if (entry.count != 0) Clear(entry);
  }
}

// What the file did not give stays 0.
void ZeroUnread() {
  for (Number& factorial : CheckpointFactorials) {
    if (factorial.count == 0) Clear(factorial);
  }
  for (Number& entry : BinomialEntries) {
    if (entry.count == 0) Clear(entry);
  }
}

void ReadPowerTables() {
  if (!powerFile.Open("pow2028.bin", "can't find pow2028.")) return;
  if (!ReadPowers()) {
    powerFile.MarkDamaged();
    return;
  }
  const bool checkpointsRead = ReadCheckpoints();
  SetTableReady(DataTable::Factorials, ReadCheckpointFactorials(checkpointsRead));
  binomialRowsRead = ReadBinomialRows();
}

}  // namespace

void ReadPowerFile() {
  SetTableReady(DataTable::Factorials, false);
  SetTableReady(DataTable::Binomials, false);
  binomialRowsRead = false;
  ClearFactorialTables();
  SystemDataSize += kBinomialTableBytes;
  ReadPowerTables();
  ZeroUnread();
}

// The words of the first 80 entries, rows n = 3..30, whose values fit a word.
void ReadBinomialWords() {
  bool agree = binomialRowsRead;
  for (int e = 1; e <= kBinomialWordCount; ++e) {
    Number& entry = BinomialEntries[e];
    entry.word = powerFile.Next();
    agree &= entry.count == 1 && entry.word == entry.digits[0];
  }
  SetTableReady(DataTable::Binomials, agree && powerFile.Intact());
  powerFile.Close();
}

}  // namespace zandrel
