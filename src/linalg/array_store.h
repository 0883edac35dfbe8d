// Named arrays: the array record, the paged element store of dense arrays, and sparse rows.
//
// A dense array owns a run of slots first..last in one global element store; element (i, j),
// counted from 0, is at slot first + i + j * rows (column-major). Arrays lie in the store in the
// order of their serials, and the store is compacted on every deletion or conversion to sparse,
// so a slot index must be re-read from the record after either. A nil slot is an uninitialized
// element.
//
// A sparse array holds its non-zero entries only: row r (counted from 1) is a list of colm nodes
// in strictly increasing column order, its head in block (r-1) div 1024 at (r-1) mod 1024.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "value/quoly.h"

namespace zandrel {

constexpr int64_t kMaxDenseElements = 62500;   // one dense array (error 43)
constexpr int64_t kMaxStoreElements = 511999;  // all dense arrays together (error 26)
constexpr int32_t kStorePageSlots = 1024;
constexpr int32_t kMaxStorePages = 500;
constexpr int32_t kSparseBlockRows = 1024;
// A sparse array may have at most this many rows and this many columns (error 27 beyond): its
// row blocks are allocated at once, so a dimension must stay within what memory can hold.
constexpr int64_t kMaxSparseDimension = 1 << 20;

// One stored entry of a sparse row (the "colm" pool).
struct ColmNode {
  int32_t column;  // counted from 1
  Quoly* value;    // never zero, never nil
  ColmNode* next;
};

// 1024 row heads (the "sparse" pool); `next` links the blocks of one array.
struct SparseBlock {
  ColmNode* rowHeads[kSparseBlockRows];
  SparseBlock* next;
};

// One named array (the "array" pool).
struct ArrayRecord {
  char name[12];             // length-prefixed, at most 11 characters
  int16_t hashBucket;        // of the name (0..150), -1 when not computed yet
  int32_t firstSlot;         // slot of element (1,1); 0 for a sparse array
  int32_t lastSlot;          // -1 for a sparse array
  int64_t elementCount;      // rows * columns
  int32_t rows;
  SparseBlock* sparseRows;   // nil for a dense array
  bool oneDimensional;
  ArrayRecord* next;         // hash chain, or free list
  ArrayRecord* aliasTarget;  // an array parameter: the array it stands for
  int32_t serial;            // an array parameter: minus its target's serial

  std::string_view Name() const { return {name + 1, static_cast<size_t>(name[0])}; }
  int64_t Columns() const { return elementCount / rows; }
  bool IsSparse() const { return sparseRows != nullptr; }
  bool IsParameter() const { return serial < 0; }
};

// ---- The element store ------------------------------------------------------------------------

// The highest slot in use (0 when the store is empty; slot 0 is never used).
extern int32_t StoreTop;
// The reference held in a slot, 1 <= slot <= StoreTop.
Quoly*& StoreSlot(int64_t slot);
// Element (i, j) of a dense array, counted from 0.
inline Quoly*& DenseElement(const ArrayRecord& a, int64_t i, int64_t j) {
  return StoreSlot(a.firstSlot + i + j * a.rows);
}
// The value in a slot for the matrix methods: a nil slot is first set to 0, with the warning
// "Warning. Uninitialized array element has been set to 0." under the 20-times rule below.
Quoly& FetchElement(Quoly*& slot);
// Warnings of uninitialized elements: the count is reset by every statement and every error.
void ResetUninitializedWarnings();
// Prints the warning `text` under the 20-times rule (the element fetch, "%" and "[<]"): the
// first 20 times since the last reset, then " ....etc..." once, then nothing.
void WarnUninitialized(std::string_view text);

// ---- Sparse rows ------------------------------------------------------------------------------

// Row heads for `rows` rows, all empty.
SparseBlock* NewSparseRows(int64_t rows);
// Gives back every entry, its value and the blocks; `rows` becomes nil.
void FreeSparseRows(SparseBlock*& rows);
// The head of row r (counted from 1).
ColmNode*& SparseRowHead(SparseBlock* rows, int64_t r);
// The value of entry (r, c), or the shared zero, which must never be changed or freed.
const Quoly& SparseLookup(SparseBlock* rows, int64_t r, int64_t c);
// The link that holds entry (r, c) or would hold it when inserted (column order kept).
ColmNode** SparseFind(SparseBlock* rows, int64_t r, int64_t c);
ColmNode* TakeColmNode(int32_t column, Quoly* value, ColmNode* next);
// Calls `visit` on every entry; an entry whose value the visit made 0 leaves its row, unless the
// records of a change of ground ring keep it for their replay.
void VisitSparseEntries(SparseBlock* rows, void (*visit)(Quoly& value));
void GiveColmNode(ColmNode* node);  // the node alone; its value stays with the caller

// ---- Named arrays -----------------------------------------------------------------------------

// The newest array of that name, or nil.
ArrayRecord* FindArray(std::string_view name);
// New arrays, after every check (errors 27, 43, 26; sparse dimensions bounded, error 27): the
// record is linked and the slots taken only when all checks passed. Dense elements start nil.
ArrayRecord* CreateDenseArray(std::string_view name, bool oneDimensional, int64_t rows,
                              int64_t columns);
ArrayRecord* CreateSparseArray(std::string_view name, bool oneDimensional, int64_t rows,
                               int64_t columns);
// A record sharing the elements of `target` under another name, for an array parameter.
ArrayRecord* CreateArrayParameter(std::string_view name, ArrayRecord* target);
// Deletes an array with its elements; refused (error 139 or 138, with " Cancel aborted.") while
// an array parameter refers to it, before anything is freed. The parameters that refer to it are
// named first, at the top command level, unless a function's termination deletes the array.
void DeleteArray(ArrayRecord* array, bool duringTermination = false);
// Unlinks an array parameter's record; the elements it shares stay with its target.
void RemoveArrayParameter(ArrayRecord* parameter);
// Deletes the arrays listed, all or none: refused as DeleteArray is when a parameter that is not
// in the list refers to one of them. Parameters in the list go first, each with a warning.
void DeleteArrays(const std::vector<ArrayRecord*>& arrays);
// The array is called `name` from now on: it moves to the head of the chain of its new name.
void RenameArray(ArrayRecord* array, std::string_view name);
// Converts a dense array to sparse in place (zeros freed, values moved, the store compacted).
void ConvertToSparse(ArrayRecord* array);
// Calls `visit` on every array, chain by chain.
void VisitArrays(void (*visit)(ArrayRecord& array));
// The values an array holds: every set dense element, every sparse entry.
std::vector<Quoly*> ElementValues(const ArrayRecord& array);
// Every array of that name, newest first.
std::vector<ArrayRecord*> ArraysNamed(std::string_view name);
// Every array in the order of listings: sorted by name (arrays of one name in their chain order)
// when there are at most 500, else chain by chain.
std::vector<ArrayRecord*> ArraysForListing();
// Every array deleted: the session's end.
void DeleteAllArrays();

// The arrays as a store of values for a change of ground ring or of the polynomial variables:
// every dense element, and every entry of every sparse array once (an array parameter shares its
// target's rows). Sparse entries that became 0 leave their rows, during the visit or at the sweep.
void VisitArrayValues(void (*visit)(Quoly& value));
void DropZeroSparseEntries();

// ---- Numbered arrays --------------------------------------------------------------------------

// Entries 0..1999 of the numbered-array table ("%" [ i ]), each an array or nil. An entry is
// cleared when its array goes, so that no entry outlives its array.
constexpr int32_t kNumberedArrays = 2000;
ArrayRecord*& NumberedArray(int32_t entry);
void ForgetNumberedArray(const ArrayRecord* array);
void ForgetAllNumberedArrays();

}  // namespace zandrel
