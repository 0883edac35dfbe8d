// Writing Numbers in decimal: showint and its line breaks, words in the ground ring, the
// decimal approximation of rationals, the display size, and words made from digits.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/number_internal.h"
#include "numbers/kernels/decimal_kernels.h"
#include "numbers/kernels/kernels.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

using namespace number_internal;

Number NumTenToDisplaySize{};

namespace {

constexpr int32_t kPollEvery = 256;  // groups multiplied between interrupt polls

// A rational-form Number owned by a scope: its digits go back to the pool whatever the mode
// (group lists are in rational form even in word mode).
struct ScopedNumber : Number {
  ScopedNumber() : Number{} {}
  ~ScopedNumber() {
    if (count != 0) GiveDigits(digits, capacity);
  }
  ScopedNumber(const ScopedNumber&) = delete;
  ScopedNumber& operator=(const ScopedNumber&) = delete;
};

// The decimal digits of 0 <= value < 10^8, with leading zeros to eight digits when `padded`.
class GroupText {
 public:
  GroupText(int32_t value, bool padded) {
    do {
      buffer_[--start_] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    if (padded) {
      std::fill(buffer_, buffer_ + start_, '0');
      start_ = 0;
    }
  }
  std::string_view View() const { return {buffer_ + start_, static_cast<std::size_t>(kGroupDigits - start_)}; }

 private:
  char buffer_[kGroupDigits];
  int32_t start_ = kGroupDigits;
};

// Writes a run of digits, first breaking the line when the run would reach DisplayWidth - 4
// (which leaves room for a blank and the continuation marker). A run never moves off a line that
// holds nothing else.
void WriteDigitRun(TextSink& sink, std::string_view digits, bool readable) {
  const int column = sink.Column();
  if (column > 1 && column + static_cast<int>(digits.size()) >= DisplayWidth - 4) BreakLine(sink, readable);
  sink.Write(digits);
}

void WriteSign(TextSink& sink, const ShowOptions& options) {
  sink.Write('-');
  if (options.blankAfterSign && !UglyPrinting) sink.Write(' ');
}

// Reads an integer as the answer to a question: blanks and line ends before it are skipped, an
// optional sign and the digits are read, and the rest of the answer's line is discarded. No
// digits give 0; the value saturates at 2^31 - 1 in magnitude.
bool IsAnswerBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsAnswerDigit(char c) { return c >= '0' && c <= '9'; }

int32_t ReadAnswer(TextInput& in) {
  char c = ' ';
  while (IsAnswerBlank(c) && !in.AtEnd()) {
    if (in.AtEndOfLine()) {
      in.ConsumeLineEnd();
    } else {
      c = in.ReadChar();
    }
  }
  const bool negative = c == '-';
  if ((c == '-' || c == '+') && !in.AtEndOfLine()) c = in.ReadChar();
  int64_t value = 0;
  while (IsAnswerDigit(c)) {
    value = std::min<int64_t>(10 * value + (c - '0'), INT32_MAX);
    c = in.AtEndOfLine() ? ' ' : in.ReadChar();
  }
  in.DiscardLine();
  return static_cast<int32_t>(negative ? -value : value);
}

// DisplaySize := size and NumTenToDisplaySize := (10^8)^size, multiplied up in place, so that no
// intermediate value is left in the pool. Each factor 10^8 < 2^28 adds at most one digit.
//
// The loop polls for an interrupt, so the power is built out of NumTenToDisplaySize and the display
// size is 0 meanwhile: a level opened by the poll writes no decimal approximation with a power half
// made, may set a display size of its own without taking the block from under this one, and an
// abandoned change leaves the size 0 with its power taken back to the pool.
void SetTenToDisplaySize(int32_t size) {
  ScopedNumber power;
  std::swap<Number>(power, NumTenToDisplaySize);
  DisplaySize = 0;
  PendingBlock block(power, BlockWithRoom(power, int64_t{size} + 2));
  block.Digits()[0] = 1;
  int32_t count = 1;
  for (int32_t i = 0; i < size; ++i) {
    if (CommandInterrupt && (i + 1) % kPollEvery == 0) CheckInterrupt();
    count = MulDigit(block.Digits(), block.Digits(), count, kGroupBase);
  }
  block.AdoptInto(power, count);
  std::swap<Number>(power, NumTenToDisplaySize);  // what a nested level set goes back with `power`
  DisplaySize = size;
}

}  // namespace

void BreakLine(TextSink& sink, bool readable) {
  if (readable || UglyPrinting) {
    if (!UglyPrinting) sink.Write(' ');
    sink.Write(CommentChar);
  }
  sink.EndLine();
  if (!readable) sink.Write(' ');
}

void showint(TextSink& sink, const Number& n, const ShowOptions& options) {
  ScopedNumber converted;
  if (!options.decimalGroups) ToDecimal(converted, n);
  const Number& groups = options.decimalGroups ? n : converted;
  const int32_t top = groups.count - 1;
  if (options.padToDisplaySize) {
    for (int32_t i = groups.count; i < DisplaySize; ++i) WriteDigitRun(sink, "00000000", options.readable);
  }
  if (top > 0 && groups.digits[top] == 0) InternalError(false, "bad 0 node found in showint");
  if (groups.digits[top] < 0 && options.writeSign) WriteSign(sink, options);
  for (int32_t i = top; i >= 0; --i) {
    const GroupText text(std::abs(groups.digits[i]), i < top || options.padFirstGroup);
    WriteDigitRun(sink, text.View(), options.readable);
    if (i > 0 && !UglyPrinting) sink.Write(' ');
  }
}

int64_t ShownWord(const Number& n) {
  const int64_t value = n.word;
  // Residues above m div 2 show as negative; words beyond m (made with reduction off) as they are.
  if (ModularRing && SymmetricModular && value > Modulus / 2 && value < Modulus) return value - Modulus;
  return value;
}

void ShowNumber(TextSink& sink, const Number& n, const ShowOptions& options) {
  if (!WordMode) return showint(sink, n, options);
  const int64_t value = ShownWord(n);
  if (value < 0 && options.writeSign) WriteSign(sink, options);
  sink.Write(std::to_string(std::abs(value)));
}

void ShowDecimalApproximation(TextSink& sink, const Number& p, const Number& q) {
  if (DisplaySize <= 0) return;
  sink.Write(";  or  ");
  ScopedNumber whole, remainder;
  NumDivMod(remainder, whole, q, p);
  if (IsZero(whole) && Sign(remainder) < 0) sink.Write('-');
  showint(sink, whole, {});
  sink.Write('.');
  NumAbs(remainder, remainder);
  NumMul(remainder, remainder, NumTenToDisplaySize);
  ScopedNumber fraction;
  NumDivMod(remainder, fraction, q, remainder);
  showint(sink, fraction, {.padToDisplaySize = true, .padFirstGroup = true});
}

void SetDisplaySize(int32_t n, bool ask, TextInput& answers) {
  if (ask) {
    WriteText("Enter display size. ");
    FlushOutput();
    n = ReadAnswer(answers);
  }
  // The expansion costs time quadratic in the size: sizes are bounded as display widths are.
  if (n > kMaxDisplaySize) ReportError(272);
  if (WordMode) {
    DisplaySize = std::max(n, 0);
  } else {
    SetTenToDisplaySize(std::max(n, 0));
  }
  constexpr int32_t kLargeDisplaySize = 999;
  if (DisplaySize > kLargeDisplaySize) {
    WriteText("Warning.  Very large disp_size.");
    WriteLineEnd();
  }
  if (ask) {
    WriteText("new display size: " + std::to_string(DisplaySize));
    WriteLineEnd();
  }
}

void StoreAsWord(Number& n) {
  n.word = n.digits[n.count - 1];
  if (n.count == 1) return;
  if (OutputColumn != 0) WriteLineEnd();
  WriteText(" ** Warning. value is too large to display correctly.");
  WriteLineEnd();
}

}  // namespace zandrel
