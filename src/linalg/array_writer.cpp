/*
 * Writes arrays to a TextSink in several textual forms: a listing header, one assignment per set
 * element, the row and storage-order literals of a saved dense array, the sparse literal, and the
 * console display of a block of elements. Every writer reads elements only through ArrayView::At,
 * which hides whether they come from the element store, an operand's table or sparse rows; ViewOf
 * builds the view from a named array or an operand. With saving on, values are written in readable
 * form and each line break inside a statement carries the continuation mark. The display form is
 * put together from element writes, row ends and a closing, each shaped by DisplayForm and
 * UglyPrinting.
 */
#include "linalg/array_writer.h"

#include <string>

#include "core/console.h"
#include "core/errors.h"
#include "core/interrupt.h"
#include "core/settings.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"
#include "value/value_display.h"

namespace zandrel {

namespace {

// The column is checked before each sparse entry, so a line may run past this by the length of one
// entry.
constexpr int kMaxSparseLine = 150;
// Digit counts of the number's digits array: an integer of at most 9 digits, or a rational whose
// numerator and denominator together have at most 10, counts as small.
constexpr int kSmallNumberDigits = 9;
constexpr int kSmallRationalDigits = 10;

// An index counted from 0 as the user counts it, right-aligned in 2 characters.
std::string Index(int64_t i) { return RightAligned(std::to_string(i + ArrayInitialIndex), 2); }

void WriteBlanks(TextSink& sink, int64_t count) {
  for (int64_t k = 0; k < count; ++k) sink.Write(' ');
}

// The blanks fill the text written since `start` up to `width`; e.g. start 10, column now 13,
// width 4 gives one blank, and text already wider gets none.
void PadFrom(TextSink& sink, int start, int width) {
  WriteBlanks(sink, width - (sink.Column() - start));
}

// A line end inside a statement: a saved one carries the continuation mark.
void BreakLine(TextSink& sink, bool saving, int64_t indentation) {
  if (saving) {
    sink.Write(' ');
    sink.Write(CommentChar);
  }
  sink.EndLine();
  WriteBlanks(sink, indentation);
}

void WriteValue(TextSink& sink, const Quoly& q, bool saving) {
  DisplayValue(sink, q, {.readable = saving});
}

// " [" name "] := " and the opening of a literal.
void WriteAssignmentHead(TextSink& sink, const ArrayView& view, std::string_view opening) {
  sink.Write(" [");
  sink.Write(view.name);
  sink.Write("] := ");
  sink.Write(opening);
}

// In a modular ring every number is small and every non-number is not; otherwise a non-number is
// small only as a rational within the digit limit.
bool IsSmall(const Quoly& q) {
  if (ModularRing) return q.isNumber;
  if (q.isNumber) return q.numerator.number->count <= kSmallNumberDigits;
  return q.isRational &&
         RationalNumerator(q).count + RationalDenominator(q).count <= kSmallRationalDigits;
}

// ---- The display form ---------------------------------------------------------------------------

struct DisplayBlock {
  int64_t firstRow, lastRow, firstColumn, lastColumn;
};

// A last index of -1 becomes the last row or column; e.g. a 3 x 5 array with the defaults gives
// rows 0..2 and columns 0..4.
DisplayBlock BlockOf(const ArrayView& view, const DisplayForm& form) {
  return {form.firstRow, form.lastRow < 0 ? view.rows - 1 : form.lastRow, form.firstColumn,
          form.lastColumn < 0 ? view.columns - 1 : form.lastColumn};
}

void WriteCharacter(TextSink& sink, const Quoly& q) {
  // A value that is not a number raises error 121 before its code is read.
  if (!q.isNumber) ReportError(121);
  sink.Write(static_cast<char>(CharacterCode(*q.numerator.number)));
}

// One element: a blank (bracketed, width above 1), the value or the missing mark, its comma, and
// the padding.
void WriteDisplayElement(TextSink& sink, const ArrayView& view, const DisplayForm& form, int64_t i, int64_t j,
                         bool lastOfRow, bool lastOfArray) {
  const int start = sink.Column();
  const Quoly* q = view.At(i, j);
  const bool blank = form.bracketed && form.width > 1;
  // Every element but the last of the array gets a comma, except under UglyPrinting, where the row
  // end's "], [" follows the last of each row instead.
  const bool comma = !lastOfArray && !(UglyPrinting && lastOfRow);
  if (q == nullptr) {
    sink.Write(blank ? " *" : "*");
    sink.Write(comma ? ',' : ' ');
  } else {
    if (blank) sink.Write(' ');
    if (form.characters) {
      WriteCharacter(sink, *q);
    } else {
      WriteValue(sink, *q, false);
    }
    if (comma) sink.Write(',');
  }
  // A set element that ends a row of a two-dimensional array is left unpadded, so no blanks
  // precede the row end.
  if (!lastOfRow || view.oneDimensional || q == nullptr) PadFrom(sink, start, form.width);
}

int64_t RowIndentation(const ArrayView& view, const DisplayForm& form) {
  // " [" name "] := " and "[[ " take name length + 10 columns, so later rows start under the first
  // element; without the prefix only "[[ " (3) precedes it.
  if (form.bracketed) return form.namePrefix ? static_cast<int64_t>(view.name.size()) + 10 : 3;
  return view.name.empty() ? 3 : 0;
}

void WriteRowEnd(TextSink& sink, const DisplayForm& form, int64_t indentation) {
  if (form.bracketed) {
    if (UglyPrinting) {
      sink.Write("], [");
    } else {
      sink.Write(' ');
      sink.Write(CommentChar);
    }
  }
  sink.EndLine();
  WriteBlanks(sink, indentation);
  CheckInterrupt();
}

void WriteDisplayClose(TextSink& sink, const DisplayForm& form, const DisplayBlock& block) {
  if (form.bracketed) {
    if (form.characters) {
      sink.Write(" ]]");
    } else {
      sink.Write(block.lastRow > block.firstRow ? "   ]]" : "  ]]");
    }
  }
  sink.EndLine();
}

}  // namespace

const Quoly* ArrayView::At(int64_t i, int64_t j) const {
  // Sparse rows and columns are counted from 1; an absent entry gives the shared zero, never nil.
  if (sparse != nullptr) return &SparseLookup(sparse, i + 1, j + 1);
  const int64_t k = i + j * rows;
  // Column-major: with 3 rows, element (1, 2) is k = 1 + 2 * 3 = 7.
  return table != nullptr ? table[k] : StoreSlot(firstSlot + k);
}

ArrayView ViewOf(const ArrayRecord& array) {
  return {.name = array.Name(),
          .rows = array.rows,
          .columns = array.Columns(),
          .oneDimensional = array.oneDimensional,
          .firstSlot = array.firstSlot,
          .sparse = array.sparseRows};
}

ArrayView ViewOf(const ArrayOperand& operand) {
  return {.name = {},
          .rows = operand.rows,
          .columns = operand.Columns(),
          .oneDimensional = operand.oneDimensional,
          .table = operand.table,
          .sparse = operand.sparse};
}

int32_t CharacterCode(const Number& n) { return WordMode ? n.word : n.digits[0]; }

void WriteArrayHeader(TextSink& sink, const ArrayRecord& array) {
  sink.Write("Array ");
  sink.Write(array.Name());
  sink.Write('[');
  sink.Write(std::to_string(array.rows));
  if (!array.oneDimensional) {
    sink.Write(',');
    sink.Write(std::to_string(array.Columns()));
  }
  sink.Write(array.IsSparse() ? "] Sparse;" : "];");
  sink.EndLine();
}

void WriteElementLines(TextSink& sink, const ArrayView& view) {
  for (int64_t i = 0; i < view.rows; ++i) {
    for (int64_t j = 0; j < view.columns; ++j) {
      const Quoly* q = view.At(i, j);
      // Unset dense elements are skipped, and so are sparse zeros, which includes the shared zero
      // of every absent entry.
      if (q == nullptr || (view.IsSparse() && QuolyIsZero(*q))) continue;
      sink.Write(' ');
      sink.Write(view.name);
      sink.Write('[');
      sink.Write(Index(i));
      if (!view.oneDimensional) {
        sink.Write(',');
        sink.Write(Index(j));
      }
      sink.Write("] := ");
      WriteValue(sink, *q, false);
      sink.EndLine();
    }
  }
}

void WriteRowForm(TextSink& sink, const ArrayView& view, bool saving) {
  WriteAssignmentHead(sink, view, "[[ ");
  for (int64_t i = 0; i < view.rows; ++i) {
    for (int64_t j = 0; j < view.columns; ++j) {
      const Quoly* q = view.At(i, j);
      // An unset element is written as 0, so the literal keeps one value per position.
      if (q == nullptr) {
        sink.Write('0');
      } else {
        sink.Write(' ');
        WriteValue(sink, *q, saving);
      }
      const bool last = i == view.rows - 1 && j == view.columns - 1;
      if (!last) sink.Write(", ");
    }
    if (i < view.rows - 1) BreakLine(sink, saving, 9 + static_cast<int64_t>(view.name.size()));
  }
  sink.Write(view.columns > 1 ? "   ]];" : "  ]];");
  sink.EndLine();
}

void WriteStorageOrderForm(TextSink& sink, const ArrayView& view, bool saving) {
  WriteAssignmentHead(sink, view, "[( ");
  const int64_t count = view.rows * view.columns;
  for (int64_t k = 0; k < count; ++k) {
    if (k > 0) BreakLine(sink, saving, 10);
    // k runs in storage order: with 2 rows, k = 3 is row 3 mod 2 = 1, column 3 div 2 = 1.
    const Quoly* q = view.At(k % view.rows, k / view.rows);
    if (q == nullptr) {
      sink.Write('0');
    } else {
      if (saving && !q->isNumber && !q->isRational) sink.Write("&_n ");
      WriteValue(sink, *q, saving);
    }
    if (k < count - 1) sink.Write(',');
  }
  // The closing ")];" always goes on a line of its own.
  BreakLine(sink, saving, 10);
  sink.Write(")];");
  sink.EndLine();
}

void WriteSparseForm(TextSink& sink, const ArrayView& view, bool saving) {
  WriteAssignmentHead(sink, view, "[ ");
  // The column just past "[ ", so each later row starts under the first.
  const int64_t indentation = sink.Column();
  bool firstRow = true;
  for (int64_t r = 1; r <= view.rows; ++r) {
    const ColmNode* entry = SparseRowHead(view.sparse, r);
    // Rows without entries are left out of the literal.
    if (entry == nullptr) continue;
    if (!firstRow) BreakLine(sink, saving, indentation);
    firstRow = false;
    sink.Write('[');
    sink.Write(Index(r - 1));
    for (; entry != nullptr; entry = entry->next) {
      if (sink.Column() > kMaxSparseLine) BreakLine(sink, saving, indentation);
      sink.Write(", [");
      sink.Write(Index(entry->column - 1));
      sink.Write(", ");
      WriteValue(sink, *entry->value, saving);
      sink.Write(']');
    }
    sink.Write(" ]");
  }
  sink.Write(" ]");
  // Only the console form ends with a semicolon; both end with an empty line.
  if (!saving) sink.Write(';');
  sink.EndLine();
  sink.EndLine();
}

bool HasSmallElements(const ArrayView& view) {
  // Returns false at the first set element that is not small; unset elements do not count, so an
  // array with none set qualifies.
  for (int64_t j = 0; j < view.columns; ++j) {
    for (int64_t i = 0; i < view.rows; ++i) {
      const Quoly* q = view.At(i, j);
      if (q != nullptr && !IsSmall(*q)) return false;
    }
  }
  return true;
}

void WriteArrayDisplay(TextSink& sink, const ArrayView& view, const DisplayForm& form) {
  const DisplayBlock block = BlockOf(view, form);
  const int64_t indentation = RowIndentation(view, form);
  if (form.bracketed) {
    // The name head is written with an empty opening, so "[[ " follows it directly.
    if (form.namePrefix) WriteAssignmentHead(sink, view, "");
    sink.Write("[[ ");
  } else if (!UglyPrinting) {
    WriteBlanks(sink, indentation);
  }
  for (int64_t i = block.firstRow; i <= block.lastRow; ++i) {
    for (int64_t j = block.firstColumn; j <= block.lastColumn; ++j) {
      const bool lastOfRow = j == block.lastColumn;
      WriteDisplayElement(sink, view, form, i, j, lastOfRow, lastOfRow && i == block.lastRow);
    }
    // Row ends go only between rows; the last row is closed by WriteDisplayClose.
    if (i < block.lastRow) WriteRowEnd(sink, form, indentation);
  }
  WriteDisplayClose(sink, form, block);
}

}  // namespace zandrel
