/*
 * Holds the error-message table read from Qerrs.txt and the routines that print warnings, internal
 * errors and progress notes on the console. ReadErrorMessages fills the table at start-up, record
 * N in row N, with row 0 unused, so error numbers index it directly. ErrorMessage serves views
 * into that table, and ReportWarning falls back on it for codes without a text of their own.
 * ProgressNote shares ProgressDepth, ProgressColumn and a running product of counts with
 * StartIndentedLine. Together they keep the notes indented by depth and wrapped at the display
 * width.
 */
#include "core/errors.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "core/console.h"
#include "core/data_files.h"
#include "core/interrupt.h"
#include "core/settings.h"

namespace zandrel {

unsigned char ErrorMessageTable[kErrorMessageCount + 1][kErrorRecordBytes];
int CommandLevel = 1;

// Numbers outside 1..353 give an empty view; the length byte is capped at 63, so a length byte of
// 200 yields only the record's 63 text bytes.
std::string_view ErrorMessage(int number) {
  if (number < 1 || number > kErrorMessageCount) return {};
  const unsigned char* record = ErrorMessageTable[number];
  const int length = std::min<int>(record[0], kErrorRecordBytes - 1);
  return {reinterpret_cast<const char*>(record + 1), static_cast<std::size_t>(length)};
}

// Qerrs.txt: 353 records of 64 bytes, a length byte and the text.
bool ReadErrorMessages() {
  const std::string path = FindDataFile("Qerrs.txt");
  std::ifstream file(path, std::ios::binary);
  // False both when FindDataFile finds no file and when the file cannot be opened.
  if (path.empty() || !file) return false;
  for (int n = 1; n <= kErrorMessageCount; ++n) {
    file.read(reinterpret_cast<char*>(ErrorMessageTable[n]), kErrorRecordBytes);
  }
  return true;
}

void ReportWarning(std::string_view symbol, int code) {
  WriteLineEnd();
  WriteLine(" *** Warning.");
  switch (code) {
    case 0:
      WriteLine(" *** Loop counter in Content is negative.  Will reset.");
      break;
    case 1:
      WriteLine(" Specified factor for Det is unusable. Will ignore it.");
      break;
    case 2:
      WriteLine(" Specified degree is unreasonable. Will ignore it.");
      break;
    case 3:
      WriteLine(" Power is of use only over ground rings Z or Z/p.");
      break;
    case 4:
      WriteLine(" With even power, |power| must be 2^k, and modulus mod 4 must equal 3.");
      break;
    case 5:
      WriteLine(" With odd power, gcd(|power|, modulus-1) must be 1.");
      break;
    case 19:
      WriteText(" *** Undefined variable: ");
      WriteText(symbol);
      WriteLine(".  will use 0");
      break;
    case 22:
      WriteText(" *** Trying to divide by 0, in variable: ");
      WriteText(symbol);
      WriteLine(".  will set quotient to 0");
      break;
    case 90:
      WriteLine(" *** Can't do Det");
      break;
    case 343:
      WriteLine(ErrorMessage(343));
      WriteLine(" If necessary, do a panic stop as soon as possible. Then if");
      WriteText(" necessary, delete the parameter ");
      WriteText(symbol);
      WriteLine(".");
      break;
    default:
      WriteText(" *** Can't do ");
      WriteLine(symbol);
      WriteLine(ErrorMessage(code));
  }
  // Only warnings 0 to 5 are flushed before the closing line end.
  if (code >= 0 && code <= 5) FlushOutput();
  WriteLineEnd();
}

void InternalErrorMessage(std::string_view text) {
  WriteText("*** Zandrel error. ");
  // Text beyond 255 characters is dropped.
  WriteText(text.substr(0, 255));
  WriteLineEnd();
  FlushOutput();
}

void InternalError(bool push, std::string_view text) {
  InternalErrorMessage(text);
  if (push) OpenCommandLevel();
}

int ProgressDepth = 0;
int ProgressColumn = 0;

namespace {

int64_t progressProduct = 1;

// Indents two blanks per depth and sets the notes' column to match: depth 3 starts at column 6.
void StartIndentedLine() {
  WriteLineEnd();
  WriteText(std::string(2 * ProgressDepth, ' '));
  ProgressColumn = 2 * ProgressDepth;
}

}  // namespace

// Notes stop once the counts of the nested computations multiply beyond 1000, so that a deep
// computation does not flood the console.
void ProgressNote(bool separator, bool multiply, bool newLine, int32_t count, std::string_view text) {
  CheckInterrupt();
  // The product restarts at each top-level note. For example, counts 50 at depth 1 and then 30 at
  // depth 2 give 1500, which exceeds 1000, so the inner notes only flush.
  if (ProgressDepth < 2) progressProduct = 1;
  if (multiply) progressProduct *= count;
  if (progressProduct > 1000 || 2 * ProgressDepth > DisplayWidth - 7) return FlushOutput();
  if (newLine) StartIndentedLine();
  const std::string figure = std::to_string(count);
  // A negative count prints nothing, yet the column below still advances. A text of one blank gets
  // no separator.
  if (count >= 0) {
    WriteText(text);
    WriteText(figure);
    if (text != " ") WriteText(separator ? ": " : ". ");
  }
  CheckInterrupt();
  ProgressColumn += static_cast<int>(text.size() + figure.size()) + 1;
  // Wraps once the notes come within 4 columns of the display width.
  if (ProgressColumn > DisplayWidth - 4) StartIndentedLine();
  FlushOutput();
}

}  // namespace zandrel
