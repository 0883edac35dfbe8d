/*
 * Reads the positions of array elements from the token stream, then reads, changes, stores or
 * moves out their values. Every value operation first calls ArrayOf, which finds the array again
 * from the reference's name or numbered entry and checks the position again. It then takes one of
 * two paths. In a dense array an unset slot is null and is filled with 0 on first read. In a
 * sparse array each row is a list of column nodes, and SparseFind returns the link where a
 * column's node is or would be inserted.
 */
#include "language/array_elements.h"

#include <utility>

#include "core/settings.h"
#include "language/eval.h"
#include "language/lexer.h"
#include "value/quoly_arith.h"
#include "value/ring_conversion.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

// An index as the user writes it: an expression with modular reduction off, whose value must be
// a number (118); one that does not fit a machine integer is out of every range (27).
int64_t ReadIndex(TextInput& in) {
  const Token first = CurrentToken;
  const Value index = EvalUnreduced(in, EvalExpression);
  if (!index->isNumber) ReportErrorAt(first, 118);
  int32_t value = 0;
  if (!NumToInt(*index->numerator.number, value)) ReportErrorAt(first, 27);
  // Shifts the user's index so that it counts from 1. For example, with ArrayInitialIndex 0 the
  // index 0 gives 1, and with ArrayInitialIndex 1 it gives 0, which CheckPosition later reports as
  // error 27.
  return int64_t{value} - ArrayInitialIndex + 1;
}

void CheckPosition(int64_t rows, int64_t columns, int64_t row, int64_t column) {
  // Both coordinates count from 1, so zero, a negative value or one past the extent is out of
  // range.
  if (row < 1 || row > rows || column < 1 || column > columns) ReportError(27);
}

void ReadPosition(TextInput& in, const ArrayRecord& array, ElementReference& element) {
  ReadElementPosition(in, array.rows, array.Columns(), element.row, element.column);
}

ArrayRecord& NamedArray(const Token& name) {
  ArrayRecord* array = FindArray(name.View());
  if (array == nullptr) ReportErrorAt(name, 28);
  return *array;
}

bool IsNumberedEntry(const ElementReference& element) { return element.numbered >= 0; }

// The sparse entry of the element, if there is one, leaves its row with its value.
void RemoveEntry(const ArrayRecord& array, const ElementReference& element) {
  ColmNode** link = SparseFind(array.sparseRows, element.row, element.column);
  ColmNode* node = *link;
  // A null link, or a node for a later column, means the element has no entry, so nothing is
  // removed.
  if (node == nullptr || node->column != element.column) return;
  *link = node->next;
  GiveQuoly(node->value);
  GiveColmNode(node);
}

}  // namespace

void ReadElementPosition(TextInput& in, int64_t rows, int64_t columns, int64_t& row, int64_t& column) {
  NextToken(in);
  const int64_t first = ReadIndex(in);
  if (Is(',')) {
    NextToken(in);
    row = first;
    column = ReadIndex(in);
  } else if (columns == 1 || first < 1) {
    row = first;
    column = 1;
  } else {  // the position in storage order
    // Storage order runs down each column. For example, with 3 rows the index 5 gives row (4 % 3)
    // + 1 = 2 and column 4 / 3 + 1 = 2.
    row = (first - 1) % rows + 1;
    column = (first - 1) / rows + 1;
  }
  CheckPosition(rows, columns, row, column);
  if (!Is(']')) ReportError(24);
  NextToken(in);
}

ElementReference ReadElement(TextInput& in, const Token& name) {
  ElementReference element;
  element.name = name;
  ReadPosition(in, NamedArray(name), element);
  return element;
}

int32_t ReadNumberedEntry(TextInput& in) {
  NextToken(in);
  if (!Is('[')) ReportError(217);
  NextToken(in);
  const Token first = CurrentToken;
  const Value index = EvalUnreduced(in, EvalExpression);
  if (!index->isNumber) ReportErrorAt(first, 219);
  int32_t value = 0;
  if (!NumToInt(*index->numerator.number, value)) ReportErrorAt(first, 221);
  const int64_t entry = int64_t{value} - ArrayInitialIndex;
  // Here the entry counts from 0 and must be below kNumberedArrays, so an index equal to
  // ArrayInitialIndex selects entry 0.
  if (entry < 0 || entry >= kNumberedArrays) ReportErrorAt(first, 221);
  if (!Is(']')) ReportError(218);
  NextToken(in);
  return static_cast<int32_t>(entry);
}

ArrayRecord& NumberedArrayAt(int32_t entry) {
  ArrayRecord* array = NumberedArray(entry);
  if (array == nullptr) ReportError(220);
  return *array;
}

ElementReference ReadElementOfEntry(TextInput& in, int32_t entry) {
  ElementReference element;
  // Because the name is "%", errors reported at the reference, such as error 115, point at that
  // token.
  element.name.SetChar('%');
  element.numbered = entry;
  const ArrayRecord& array = NumberedArrayAt(entry);
  if (!Is('[')) ReportError(178);
  ReadPosition(in, array, element);
  return element;
}

ElementReference ReadNumberedElement(TextInput& in) { return ReadElementOfEntry(in, ReadNumberedEntry(in)); }

ArrayRecord& ArrayOf(const ElementReference& element) {
  ArrayRecord& array = IsNumberedEntry(element) ? NumberedArrayAt(element.numbered) : NamedArray(element.name);
  // The array may have a different shape than when the position was read, so a stale position is
  // reported as error 27 here.
  CheckPosition(array.rows, array.Columns(), element.row, element.column);
  return array;
}

const Quoly& ElementValue(const ElementReference& element) {
  const ArrayRecord& array = ArrayOf(element);
  const Quoly* value;
  if (array.IsSparse()) {
    const ColmNode* entry = *SparseFind(array.sparseRows, element.row, element.column);
    // An absent entry gives the value from SparseLookup, which no row node owns, so the caller
    // must not change it.
    if (entry == nullptr || entry->column != element.column) return SparseLookup(array.sparseRows, element.row, element.column);
    value = entry->value;
  } else {
    Quoly*& slot = DenseElement(array, element.row - 1, element.column - 1);
    if (slot == nullptr) {
      slot = NewIntegerValue(0);
      if (IsNumberedEntry(element)) WarnUninitialized("Warning. Uninitialized array element in % has been set to 0.");
    }
    value = slot;
  }
  // A symbol list may have left the element in the other ground ring, where it cannot be used.
  if (!ValueInCurrentRing(*value)) ReportErrorAt(element.name, 115);
  return *value;
}

Value CopyOfElement(const ElementReference& element) { return Value(CopyValue(ElementValue(element))); }

Quoly& ElementInPlace(const ElementReference& element) {
  const ArrayRecord& array = ArrayOf(element);
  // For a dense array ElementValue has already turned an unset slot into 0, so the reference it
  // returns is the slot's own value and may be changed.
  if (!array.IsSparse()) return const_cast<Quoly&>(ElementValue(element));
  ColmNode** link = SparseFind(array.sparseRows, element.row, element.column);
  if (*link == nullptr || (*link)->column != element.column) {
    Value zero = IntegerValue(0);
    *link = TakeColmNode(static_cast<int32_t>(element.column), zero.get(), *link);
    // The new node now holds the pointer, so the Value gives up ownership instead of freeing it.
    zero.release();
  }
  return *(*link)->value;
}

void DropZeroEntry(const ElementReference& element) {
  const ArrayRecord& array = ArrayOf(element);
  if (array.IsSparse() && QuolyIsZero(ElementValue(element))) RemoveEntry(array, element);
}

void StoreElement(const ElementReference& element, Value value) {
  value->isArrayParameter = false;
  const ArrayRecord& array = ArrayOf(element);
  if (!array.IsSparse()) {
    Quoly*& slot = DenseElement(array, element.row - 1, element.column - 1);
    GiveQuoly(slot);
    slot = value.release();
    return;
  }
  // Sparse rows keep only nonzero entries, so storing 0 removes the entry instead of adding a
  // node.
  if (QuolyIsZero(*value)) {
    RemoveEntry(array, element);
    return;
  }
  ColmNode** link = SparseFind(array.sparseRows, element.row, element.column);
  if (*link != nullptr && (*link)->column == element.column) {
    GiveQuoly((*link)->value);
    (*link)->value = value.release();
    return;
  }
  *link = TakeColmNode(static_cast<int32_t>(element.column), value.get(), *link);
  value.release();
}

Value TakeElement(const ElementReference& element, int32_t left) {
  const ArrayRecord& array = ArrayOf(element);
  if (!array.IsSparse()) {
    // This call fills an unset slot with 0 and reports error 115 for a value in the other ring
    // before the swap, so the value moved out is never null.
    ElementValue(element);  // an unset element is 0
    Value placeholder = IntegerValue(left);
    return Value(std::exchange(DenseElement(array, element.row - 1, element.column - 1), placeholder.release()));
  }
  // The sparse path copies the value and then stores `left`, so a `left` of 0 removes the entry
  // instead of keeping a zero node.
  Value taken = CopyOfElement(element);
  StoreElement(element, IntegerValue(left));
  return taken;
}

}  // namespace zandrel
