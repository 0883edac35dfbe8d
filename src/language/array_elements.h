// Array elements in the language: "[" indices "]" after an array name, or after a numbered-array
// entry "%" "[" i "]"; their values, and stores into them.
//
// A reference keeps the array's name (or entry) and the element's position, never a slot: the
// array is looked up again whenever the element is read or stored, so an array cancelled,
// converted or moved in the store meanwhile cannot leave a dangling reference.
#pragma once

#include <cstdint>

#include "core/console.h"
#include "language/token.h"
#include "linalg/array_store.h"
#include "value/quoly.h"

namespace zandrel {

struct ElementReference {
  Token name;             // the array's name; for a numbered entry, "%"
  int32_t numbered = -1;  // the numbered-array entry, or -1 for a named array
  int64_t row = 0;        // counted from 1
  int64_t column = 0;     // counted from 1
};

// "[" index [ "," index ] "]" after the name of an array; CurrentToken is the "[". Indices are
// read with modular reduction off and counted from ArrayInitialIndex. One index on an array of
// several columns counts the elements in storage order. Errors: 28 no such array, 118 an index
// that is not a number, 27 an index out of range, 24 "]" missing.
ElementReference ReadElement(TextInput& in, const Token& name);
// The same indices for an array of that shape (the last array result too): the element's row
// and column, counted from 1.
void ReadElementPosition(TextInput& in, int64_t rows, int64_t columns, int64_t& row, int64_t& column);

// "%" "[" i "]", CurrentToken being the "%": the numbered-array entry i (errors 217, 219, 221,
// 218), counted from ArrayInitialIndex.
int32_t ReadNumberedEntry(TextInput& in);
// The array entry i refers to; error 220 when it refers to none.
ArrayRecord& NumberedArrayAt(int32_t entry);
// "%" "[" i "]" "[" indices "]", CurrentToken being the "%"; "[" missing after the entry is 178.
ElementReference ReadNumberedElement(TextInput& in);
// The "[" indices "]" part, after entry i was read.
ElementReference ReadElementOfEntry(TextInput& in, int32_t entry);

// The array the reference names, found again, with the element's position checked again.
ArrayRecord& ArrayOf(const ElementReference& element);

// The element's value, to be read: an unset element of a named array becomes 0 silently, one of
// a numbered array with a warning; an absent sparse entry reads as the shared zero.
const Quoly& ElementValue(const ElementReference& element);
// A copy of it.
Value CopyOfElement(const ElementReference& element);
// The element's own value, to be changed in place: an unset element or absent sparse entry is
// created as 0 first. After the change, DropZeroEntry removes a sparse entry that became 0.
Quoly& ElementInPlace(const ElementReference& element);
void DropZeroEntry(const ElementReference& element);
// The element := value; its previous value goes back. A sparse entry is created when needed, and
// a 0 stored into a sparse array removes the entry.
void StoreElement(const ElementReference& element, Value value);
// The element's value moved out; the element holds the integer `left` meanwhile.
Value TakeElement(const ElementReference& element, int32_t left);

}  // namespace zandrel
