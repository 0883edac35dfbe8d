// Reading and display of numbers: integer constants from decimal text into the ground ring,
// Numbers into decimal groups (base 10^8) and onto the console or a file.
//
// A decimal group list is a Number-shaped value whose digits are base-10^8 groups
// (0..99999999), least significant first, every non-zero group carrying the sign of the value.
#pragma once

#include <cstdint>
#include <istream>

#include "numbers/integer/number.h"
#include "core/text_sink.h"
#include "core/console.h"

namespace zandrel {

// ---- decimal_read.cpp -----------------------------------------------------------------------

// result := the integer whose decimal digits (leading zeros allowed, at least one digit) are
// `digits`, in the current ground ring: digits in rational mode, a residue in a modular ring, a
// wrapped machine word (with an overflow warning) in word mode without one.
void ReadDecimalDigits(std::string_view digits, Number& result);

// ---- decimal_convert.cpp, decimal_powers.cpp --------------------------------------------------

// The table of powers (2^28)^k in decimal groups, k = 1..kDecimalPowerCount; read at start-up,
// or computed on first use when the data file was missing.
constexpr int32_t kDecimalPowerCount = 130;
const Number& DecimalPower(int32_t k);

// groups := the decimal group list of n (rational form, whatever the mode).
void ToDecimal(Number& groups, const Number& n);

// Reads the 130 powers (2^28)^k in decimal groups from the start of pow2028.bin, leaving the
// stream after them. Every entry is checked against its predecessor; an entry that is missing or
// wrong is computed instead, so a damaged file never changes a result.
void ReadDecimalPowers(std::istream& file);

// ---- decimal_display.cpp --------------------------------------------------------------------

// The options of showint; each caller chooses its own set.
struct ShowOptions {
  bool writeSign = true;          // a negative value starts with "-"
  bool blankAfterSign = false;    // ... followed by a blank (not in ugly printing)
  bool decimalGroups = false;     // the Number already holds decimal groups
  bool padToDisplaySize = false;  // leading zeros up to DisplaySize groups
  bool padFirstGroup = false;     // the first group written with all eight digits
  bool readable = false;          // broken lines end with the continuation marker, for reading back
};

// Writes the Number n (rational form) in decimal at the sink's column, breaking long lines.
void showint(TextSink& sink, const Number& n, const ShowOptions& options);

// The value ShowNumber writes for a word: in the symmetric display of a modular ring, residues
// above m div 2 as negative numbers.
int64_t ShownWord(const Number& n);

// Writes n in the current ground ring: digits through showint, words as machine integers (in
// the symmetric range when ModularRing and SymmetricModular are on).
void ShowNumber(TextSink& sink, const Number& n, const ShowOptions& options);

// Ends the line at a break inside a value: with the continuation marker when the text is to be
// read back or in ugly printing; the next line starts with a blank unless it is `readable`.
void BreakLine(TextSink& sink, bool readable);

// The decimal approximation written after a rational p/q (q > 0) on the console in rational
// mode: ";  or  " and the expansion truncated to DisplaySize groups; nothing when DisplaySize
// is 0.
void ShowDecimalApproximation(TextSink& sink, const Number& p, const Number& q);

// 10^(8 * DisplaySize), kept by SetDisplaySize (rational form).
extern Number NumTenToDisplaySize;

// The largest display size: error 272 beyond it.
constexpr int32_t kMaxDisplaySize = 10000;

// Sets DisplaySize to n (a negative value becomes 0) and recomputes NumTenToDisplaySize. With
// `ask`, the size is asked for and read as an integer from `answers` instead.
void SetDisplaySize(int32_t n, bool ask, TextInput& answers = TextInput::Console());

// Makes a rational-form Number produced inside a word-mode computation a word: a value of one
// digit is kept exactly; of a longer one only the leading digit survives, with a warning.
void StoreAsWord(Number& n);

}  // namespace zandrel
