// The written forms of arrays: the header line of a listing, one element per line, the row form
// and the storage-order form of a saved dense array, the sparse form, and the display form of
// the console (an array result, the print statement).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/text_sink.h"
#include "linalg/array_operand.h"
#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

// What the writers read: a named array or an operand (the previous array result).
struct ArrayView {
  std::string_view name;           // empty for an operand
  int64_t rows = 0;
  int64_t columns = 0;
  bool oneDimensional = false;
  int32_t firstSlot = 0;           // a named dense array: its elements in the element store
  Quoly* const* table = nullptr;   // an operand's dense elements, column-major
  SparseBlock* sparse = nullptr;

  bool IsSparse() const { return sparse != nullptr; }
  // Element (i, j), counted from 0: nil when a dense element is unset; an absent sparse entry is
  // the shared zero.
  const Quoly* At(int64_t i, int64_t j) const;
};
ArrayView ViewOf(const ArrayRecord& array);
ArrayView ViewOf(const ArrayOperand& operand);

// The character a number stands for: the word of a residue, else its digit.
int32_t CharacterCode(const Number& n);

// 1. "Array " name "[" rows [ "," columns ] "]" and ";" or " Sparse;", then a line end.
void WriteArrayHeader(TextSink& sink, const ArrayRecord& array);
// 2. " " name "[" row [ "," column ] "] := " value, a line per set element, row by row.
void WriteElementLines(TextSink& sink, const ArrayView& view);
// 3. The row form of a saved dense array: " [" name "] := [[ " the elements row by row "]];".
void WriteRowForm(TextSink& sink, const ArrayView& view, bool saving);
// 4. The storage-order form: " [" name "] := [( " the elements in column-major order ")];".
void WriteStorageOrderForm(TextSink& sink, const ArrayView& view, bool saving);
// 5. The sparse form: " [" name "] := [ " rows of "[" row ", [" column ", " value "]" ... " ]".
void WriteSparseForm(TextSink& sink, const ArrayView& view, bool saving);

// Whether a saved dense array may take the row form: every element is small.
bool HasSmallElements(const ArrayView& view);

// 6. The display form, element by element within a block of rows and columns.
struct DisplayForm {
  int width = 4;               // each element padded to this many characters
  bool characters = false;     // elements written as the characters of their codes (error 121)
  bool bracketed = true;       // "[[ " ... "]]" with row-end marks; off inside a print list or
                               // when saving
  bool namePrefix = false;     // " [" name "] := " first, later rows indented under it
  int64_t firstRow = 0;        // the block, counted from 0; -1 as a last index: to the end
  int64_t lastRow = -1;
  int64_t firstColumn = 0;
  int64_t lastColumn = -1;
};
void WriteArrayDisplay(TextSink& sink, const ArrayView& view, const DisplayForm& form);

}  // namespace zandrel
