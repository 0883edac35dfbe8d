/*
 * Holds every named array. Dense arrays occupy consecutive slots of a paged element store, laid
 * out in serial order. Sparse arrays keep blocks of rows, each row a column-sorted list of colm
 * nodes. Records hang in hash chains by name; an array parameter is a second record sharing its
 * target's slots or rows, marked by the negated serial. Deleting or converting a dense array
 * closes its gap in the store and shifts the slot ranges of all later arrays, so slot numbers only
 * hold until then. Numbered arrays are a side table of record pointers, cleared whenever a record
 * goes.
 */
#include "linalg/array_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/name_hash.h"
#include "memory/pools.h"
#include "value/quoly_arith.h"
#include "value/ring_conversion.h"

namespace zandrel {

// Highest slot in use. Slots count from 1, so 0 means an empty store.
int32_t StoreTop = 0;

namespace {

constexpr int kArrayBuckets = kLowercaseBuckets;
constexpr int kUninitializedWarningLimit = 20;
constexpr std::string_view kCancelAborted = " Cancel aborted.";

NodePool<ArrayRecord, PoolKind::Array> arrayPool;
NodePool<SparseBlock, PoolKind::Sparse> sparsePool;
NodePool<ColmNode, PoolKind::Colm> colmPool;

ArrayRecord* chains[kArrayBuckets] = {};
Quoly** pages[kMaxStorePages] = {};
int32_t pageCount = 0;
int32_t nextSerial = 1;
// Warnings printed since the last ResetUninitializedWarnings.
int uninitializedWarnings = 0;

// The shared zero of absent sparse entries: its Number is the constant zero of both forms.
Quoly sharedZero{nullptr, true, {&NumZero}, nullptr, false, false, false};

int16_t BucketOf(std::string_view name) { return static_cast<int16_t>(NameHash(kArrayBuckets, name)); }

ArrayRecord*& ChainOf(ArrayRecord& array) {
  // A record whose bucket is unset computes it lazily from its name.
  if (array.hashBucket < 0) array.hashBucket = BucketOf(array.Name());
  return chains[array.hashBucket];
}

void SetName(ArrayRecord& array, std::string_view name) {
  // The first byte holds the length, so the name is cut to fit the buffer less that byte.
  const size_t length = name.size() < sizeof array.name - 1 ? name.size() : sizeof array.name - 1;
  array.name[0] = static_cast<char>(length);
  std::memcpy(array.name + 1, name.data(), length);
  array.hashBucket = BucketOf(array.Name());
}

void Link(ArrayRecord* array) {
  ArrayRecord*& chain = ChainOf(*array);
  array->next = chain;
  chain = array;
}

void Unlink(ArrayRecord* array) {
  for (ArrayRecord** link = &ChainOf(*array); *link != nullptr; link = &(*link)->next) {
    if (*link == array) {
      *link = array->next;
      return;
    }
  }
}

// Pages up to the one holding `slot`, zero-filled.
void GrowStore(int64_t slot) {
  // Slot s lies in page s / kStorePageSlots, so one more page than that quotient is needed. With
  // 1000-slot pages, slot 2500 needs 3 pages.
  const int32_t needed = static_cast<int32_t>(slot / kStorePageSlots) + 1;
  while (pageCount < needed) {
    // Value-initialised, so fresh slots read as nil, the mark of an uninitialized element.
    pages[pageCount] = new Quoly*[kStorePageSlots]();
    ++pageCount;
  }
}

// Slots first .. first+count-1 leave the store: the slots above move down, those freed at the top
// are cleared, and every array that lay above (by serial, arrays lie in serial order) moves down.
void RemoveSlots(int32_t first, int32_t count, int32_t serial) {
  // Removing slots 5..7 (count 3) with StoreTop 10 copies 8..10 down to 5..7, clears 8..10 and
  // leaves StoreTop at 7.
  for (int64_t s = first + count; s <= StoreTop; ++s) StoreSlot(s - count) = StoreSlot(s);
  for (int64_t s = StoreTop - count + 1; s <= StoreTop; ++s) StoreSlot(s) = nullptr;
  StoreTop -= count;
  for (ArrayRecord* chain : chains) {
    for (ArrayRecord* a = chain; a != nullptr; a = a->next) {
      // Sparse records own no slots. A parameter's serial is negated, so its absolute value moves
      // it with its target.
      if (a->IsSparse() || (a->serial < 0 ? -a->serial : a->serial) <= serial) continue;
      a->firstSlot -= count;
      a->lastSlot -= count;
    }
  }
}

bool IsAliasOf(const ArrayRecord& parameter, const ArrayRecord& array) {
  // A parameter of a parameter copies the already negative serial, so each alias of an array
  // matches here.
  return parameter.IsParameter() && parameter.serial == -array.serial;
}

std::vector<ArrayRecord*> AliasesOf(const ArrayRecord& array) {
  std::vector<ArrayRecord*> aliases;
  for (ArrayRecord* chain : chains) {
    for (ArrayRecord* a = chain; a != nullptr; a = a->next) {
      if (IsAliasOf(*a, array)) aliases.push_back(a);
    }
  }
  return aliases;
}

bool Listed(const std::vector<ArrayRecord*>& arrays, const ArrayRecord* array) {
  return std::find(arrays.begin(), arrays.end(), array) != arrays.end();
}

// An array that array parameters (other than those going with it) still stand for cannot go:
// each is named, and nothing changes.
void RefuseWhileAliased(const ArrayRecord& array, bool warn, const std::vector<ArrayRecord*>& goingToo = {}) {
  std::vector<ArrayRecord*> aliases = AliasesOf(array);
  // Aliases being deleted in the same batch do not block the deletion.
  std::erase_if(aliases, [&](const ArrayRecord* alias) { return Listed(goingToo, alias); });
  if (aliases.empty()) return;
  // The warnings are printed only at command level 1; the error comes at every level.
  if (warn && CommandLevel == 1) {
    for (const ArrayRecord* alias : aliases) {
      WriteLine(" Warning. Encountered array parameter named " + std::string(alias->Name()) + ",");
      WriteLine(" which is an alias of " + std::string(array.Name()) + ".  Delete it immediately.");
    }
  }
  // Only the first remaining alias is named in the error.
  ReportErrorOnWithNote(aliases.front()->Name(), 139, kCancelAborted);
}

void FreeDenseElements(const ArrayRecord& array) {
  for (int64_t s = array.firstSlot; s <= array.lastSlot; ++s) GiveQuoly(StoreSlot(s));
}

// Colm nodes taken ahead of a conversion, so that running out of heap cannot stop it half way.
struct SpareColmNodes {
  ColmNode* first = nullptr;
  // Nodes the conversion did not use go back to the pool.
  ~SpareColmNodes() {
    while (first != nullptr) GiveColmNode(std::exchange(first, first->next));
  }
  ColmNode* Next() { return std::exchange(first, first->next); }
};

// Uses the same test as MoveIntoRows, so the spares taken match the nodes it will need.
int64_t NonZeroElements(const ArrayRecord& array) {
  int64_t count = 0;
  for (int64_t s = array.firstSlot; s <= array.lastSlot; ++s) {
    const Quoly* q = StoreSlot(s);
    if (q != nullptr && !QuolyIsZero(*q)) ++count;
  }
  return count;
}

// The dense elements moved into rows of colm nodes; zeros are given back, nil slots skipped.
void MoveIntoRows(const ArrayRecord& array, SparseBlock* rows, SpareColmNodes& spares) {
  const int64_t columns = array.Columns();
  for (int64_t i = 0; i < array.rows; ++i) {
    // SparseRowHead counts rows from 1, hence i + 1. Appending through the tail keeps each row's
    // columns ascending.
    ColmNode** tail = &SparseRowHead(rows, i + 1);
    for (int64_t j = 0; j < columns; ++j) {
      Quoly*& slot = DenseElement(array, i, j);
      // Nil slots stay absent and so read as zero in the sparse form.
      if (slot == nullptr) continue;
      if (QuolyIsZero(*slot)) {
        GiveQuoly(slot);
        continue;
      }
      // One spare was taken for each element that passes this test, so Next does not run out.
      ColmNode* node = spares.Next();
      node->column = static_cast<int32_t>(j + 1);
      // Ownership moves to the node, and the slot is left nil.
      node->value = std::exchange(slot, nullptr);
      node->next = nullptr;
      *tail = node;
      tail = &node->next;
    }
  }
}

void FreeRow(ColmNode*& head) {
  while (head != nullptr) {
    ColmNode* node = std::exchange(head, head->next);
    GiveQuoly(node->value);
    colmPool.Give(node);
  }
}

void CheckDimensions(int64_t rows, int64_t columns) {
  // A zero or negative dimension is error 27.
  if (rows < 1 || columns < 1) ReportError(27);
}

ArrayRecord* NewRecord(std::string_view name, bool oneDimensional, int64_t rows, int64_t columns) {
  ArrayRecord* array = arrayPool.Take();
  SetName(*array, name);
  array->oneDimensional = oneDimensional;
  array->rows = static_cast<int32_t>(rows);
  array->elementCount = rows * columns;
  return array;
}

}  // namespace

// ---- The element store ------------------------------------------------------------------------

Quoly*& StoreSlot(int64_t slot) { return pages[slot / kStorePageSlots][slot % kStorePageSlots]; }

// A nil slot gets a new integer 0 so callers always receive a value, and the warning is issued.
Quoly& FetchElement(Quoly*& slot) {
  if (slot == nullptr) {
    slot = NewIntegerValue(0);
    WarnUninitialized("Warning. Uninitialized array element has been set to 0.");
  }
  return *slot;
}

void ResetUninitializedWarnings() { uninitializedWarnings = 0; }

void WarnUninitialized(std::string_view text) {
  // Warnings print up to the limit, then one " ....etc..." line, then nothing. With the limit of
  // 20, call 21 prints the ellipsis and call 22 onward returns here.
  if (uninitializedWarnings > kUninitializedWarningLimit) return;
  WriteLine(++uninitializedWarnings <= kUninitializedWarningLimit ? text : std::string_view(" ....etc..."));
}

// ---- Sparse rows ------------------------------------------------------------------------------

SparseBlock* NewSparseRows(int64_t rows) {
  // If taking a block fails part way, Partial's destructor frees the blocks already taken.
  struct Partial {
    SparseBlock* first = nullptr;
    ~Partial() { FreeSparseRows(first); }
  } blocks;
  SparseBlock** tail = &blocks.first;
  // One block per kSparseBlockRows rows, rounded up. With 16-row blocks, 40 rows need 3 blocks.
  for (int64_t r = 0; r < rows; r += kSparseBlockRows) {
    *tail = sparsePool.Take();
    tail = &(*tail)->next;
  }
  return std::exchange(blocks.first, nullptr);
}

void FreeSparseRows(SparseBlock*& rows) {
  while (rows != nullptr) {
    SparseBlock* block = std::exchange(rows, rows->next);
    for (ColmNode*& head : block->rowHeads) FreeRow(head);
    sparsePool.Give(block);
  }
}

ColmNode*& SparseRowHead(SparseBlock* rows, int64_t r) {
  // Row r counts from 1. With 16-row blocks, row 40 is in block 2 (the third) at index 7.
  for (int64_t b = (r - 1) / kSparseBlockRows; b > 0; --b) rows = rows->next;
  return rows->rowHeads[(r - 1) % kSparseBlockRows];
}

const Quoly& SparseLookup(SparseBlock* rows, int64_t r, int64_t c) {
  const ColmNode* node = *SparseFind(rows, r, c);
  // An absent entry reads as the shared static zero, not a fresh value.
  return node != nullptr && node->column == c ? *node->value : sharedZero;
}

ColmNode** SparseFind(SparseBlock* rows, int64_t r, int64_t c) {
  ColmNode** link = &SparseRowHead(rows, r);
  while (*link != nullptr && (*link)->column < c) link = &(*link)->next;
  return link;
}

ColmNode* TakeColmNode(int32_t column, Quoly* value, ColmNode* next) {
  ColmNode* node = colmPool.Take();
  node->column = column;
  node->value = value;
  node->next = next;
  return node;
}

void GiveColmNode(ColmNode* node) { colmPool.Give(node); }

void VisitSparseEntries(SparseBlock* rows, void (*visit)(Quoly& value)) {
  for (SparseBlock* block = rows; block != nullptr; block = block->next) {
    for (ColmNode*& head : block->rowHeads) {
      for (ColmNode** link = &head; *link != nullptr;) {
        ColmNode* node = *link;
        visit(*node->value);
        // An entry a symbol list left in the other ground ring is not tested in this one.
        if (node->value->recorded || !ValueInCurrentRing(*node->value) || !QuolyIsZero(*node->value)) {
          link = &node->next;
          continue;
        }
        *link = node->next;
        GiveQuoly(node->value);
        colmPool.Give(node);
      }
    }
  }
}

// ---- Named arrays -----------------------------------------------------------------------------

ArrayRecord* FindArray(std::string_view name) {
  // The first match is the most recently linked record of that name.
  for (ArrayRecord* a = chains[BucketOf(name)]; a != nullptr; a = a->next) {
    if (a->Name() == name) return a;
  }
  return nullptr;
}

ArrayRecord* CreateDenseArray(std::string_view name, bool oneDimensional, int64_t rows, int64_t columns) {
  CheckDimensions(rows, columns);
  // Comparing rows with the limit divided by columns avoids overflowing rows * columns.
  if (rows > kMaxDenseElements / columns) ReportError(43);
  const int64_t count = rows * columns;
  // Error 26 when the store would pass its element limit.
  if (StoreTop + count > kMaxStoreElements) ReportError(26);
  GrowStore(StoreTop + count);
  ArrayRecord* array = NewRecord(name, oneDimensional, rows, columns);
  // Slots are appended at the top, so slot order follows serial order, which RemoveSlots relies
  // on.
  array->firstSlot = StoreTop + 1;
  array->lastSlot = static_cast<int32_t>(StoreTop + count);
  array->serial = nextSerial++;
  StoreTop = array->lastSlot;
  Link(array);
  return array;
}

ArrayRecord* CreateSparseArray(std::string_view name, bool oneDimensional, int64_t rows, int64_t columns) {
  CheckDimensions(rows, columns);
  if (rows > kMaxSparseDimension || columns > kMaxSparseDimension) ReportError(27);
  // Frees the new rows if creating the record fails.
  struct Rows {
    SparseBlock* first;
    ~Rows() { FreeSparseRows(first); }
  } blocks{NewSparseRows(rows)};
  ArrayRecord* array = NewRecord(name, oneDimensional, rows, columns);
  // The empty range 0..-1 makes slot loops skip sparse arrays.
  array->firstSlot = 0;
  array->lastSlot = -1;
  array->sparseRows = std::exchange(blocks.first, nullptr);
  array->serial = nextSerial++;
  Link(array);
  return array;
}

ArrayRecord* CreateArrayParameter(std::string_view name, ArrayRecord* target) {
  ArrayRecord* parameter = arrayPool.Take();
  SetName(*parameter, name);
  parameter->firstSlot = target->firstSlot;
  parameter->lastSlot = target->lastSlot;
  parameter->rows = target->rows;
  parameter->elementCount = target->elementCount;
  parameter->oneDimensional = target->oneDimensional;
  parameter->sparseRows = target->sparseRows;
  // An alias of an array parameter shares the array itself: the parameter's own record goes at
  // its call's end, or may be cancelled while this alias lives.
  parameter->aliasTarget = target->aliasTarget != nullptr ? target->aliasTarget : target;
  // A negative serial marks a parameter. A parameter made from a parameter keeps the original
  // array's negated serial.
  parameter->serial = target->serial < 0 ? target->serial : -target->serial;
  Link(parameter);
  return parameter;
}

void DeleteArray(ArrayRecord* array, bool duringTermination) {
  // A parameter cannot be deleted this way: error 138.
  if (array->IsParameter()) ReportErrorOnWithNote(array->Name(), 138, kCancelAborted);
  // Remaining aliases block the deletion. Their warnings are skipped during termination.
  RefuseWhileAliased(*array, !duringTermination);
  Unlink(array);
  ForgetNumberedArray(array);
  if (array->IsSparse()) {
    FreeSparseRows(array->sparseRows);
  } else {
    FreeDenseElements(*array);
    // The values are given back first, then the gap is closed and later arrays move down.
    RemoveSlots(array->firstSlot, array->lastSlot - array->firstSlot + 1, array->serial);
  }
  arrayPool.Give(array);
}

void DeleteArrays(const std::vector<ArrayRecord*>& arrays) {
  for (const ArrayRecord* array : arrays) {
    // Every alias check runs before any record is removed.
    if (!array->IsParameter()) RefuseWhileAliased(*array, true, arrays);
  }
  std::vector<ArrayRecord*> targets;
  for (ArrayRecord* array : arrays) {
    if (!array->IsParameter()) {
      targets.push_back(array);
      continue;
    }
    WriteLine(" Warning.  About to delete an array parameter.");
    // A listed parameter only loses its own record; the shared elements stay with the target.
    RemoveArrayParameter(array);
  }
  // This uses the default termination flag, so alias warnings can appear.
  for (ArrayRecord* array : targets) DeleteArray(array);
}

void RemoveArrayParameter(ArrayRecord* parameter) {
  Unlink(parameter);
  ForgetNumberedArray(parameter);
  arrayPool.Give(parameter);
}

void RenameArray(ArrayRecord* array, std::string_view name) {
  // Relinking puts the record at the head of the chain for its new name.
  Unlink(array);
  SetName(*array, name);
  Link(array);
}

void ConvertToSparse(ArrayRecord* array) {
  if (array->IsSparse()) return;
  if (array->IsParameter()) ReportErrorOn(array->Name(), 138);
  struct Rows {
    SparseBlock* first;
    ~Rows() { FreeSparseRows(first); }
  } rows{NewSparseRows(array->rows)};
  SpareColmNodes spares;
  // All colm nodes are taken before anything moves, so a failed allocation leaves the dense array
  // intact.
  for (int64_t n = NonZeroElements(*array); n > 0; --n) spares.first = TakeColmNode(0, nullptr, spares.first);
  MoveIntoRows(*array, rows.first, spares);
  // The elements have already been moved out, zeros given back and nils skipped, so only the slots
  // are closed up.
  RemoveSlots(array->firstSlot, array->lastSlot - array->firstSlot + 1, array->serial);
  array->sparseRows = std::exchange(rows.first, nullptr);
  array->firstSlot = 0;
  array->lastSlot = -1;
  // Aliases are pointed at the new rows and each is warned with 343. Then the conversion as a
  // whole reports error 343.
  const std::vector<ArrayRecord*> aliases = AliasesOf(*array);
  for (ArrayRecord* alias : aliases) {
    alias->sparseRows = array->sparseRows;
    alias->firstSlot = 0;
    alias->lastSlot = -1;
    ReportWarning(alias->Name(), 343);
  }
  if (!aliases.empty()) ReportError(343);
}

void VisitArrays(void (*visit)(ArrayRecord& array)) {
  for (ArrayRecord* chain : chains) {
    for (ArrayRecord* a = chain; a != nullptr;) {
      ArrayRecord* next = a->next;  // the visit may unlink the array
      visit(*a);
      a = next;
    }
  }
}

// Dense values come first in slot order, skipping nils, then sparse entries row by row.
std::vector<Quoly*> ElementValues(const ArrayRecord& array) {
  std::vector<Quoly*> values;
  for (int64_t s = array.firstSlot; s <= array.lastSlot; ++s) {
    if (StoreSlot(s) != nullptr) values.push_back(StoreSlot(s));
  }
  for (SparseBlock* block = array.sparseRows; block != nullptr; block = block->next) {
    for (ColmNode* head : block->rowHeads) {
      for (ColmNode* node = head; node != nullptr; node = node->next) values.push_back(node->value);
    }
  }
  return values;
}

std::vector<ArrayRecord*> ArraysNamed(std::string_view name) {
  std::vector<ArrayRecord*> named;
  for (ArrayRecord* a = chains[BucketOf(name)]; a != nullptr; a = a->next) {
    if (a->Name() == name) named.push_back(a);
  }
  return named;
}

std::vector<ArrayRecord*> ArraysForListing() {
  // Above 500 arrays, the listing stays in chain order, unsorted.
  constexpr size_t kSortedListingLimit = 500;
  std::vector<ArrayRecord*> all;
  for (ArrayRecord* chain : chains) {
    for (ArrayRecord* a = chain; a != nullptr; a = a->next) all.push_back(a);
  }
  if (all.size() <= kSortedListingLimit) {
    std::stable_sort(all.begin(), all.end(), [](const ArrayRecord* a, const ArrayRecord* b) { return a->Name() < b->Name(); });
  }
  return all;
}

void DeleteAllArrays() {
  for (ArrayRecord*& chain : chains) {
    while (chain != nullptr) {
      ArrayRecord* array = std::exchange(chain, chain->next);
      // Parameters share their target's rows, so only owners free them.
      if (!array->IsParameter()) FreeSparseRows(array->sparseRows);
      arrayPool.Give(array);
    }
  }
  // Dense values are freed in one sweep of the store rather than array by array.
  for (int64_t s = 1; s <= StoreTop; ++s) GiveQuoly(StoreSlot(s));
  StoreTop = 0;
  nextSerial = 1;
  ForgetAllNumberedArrays();
}

void VisitArrayValues(void (*visit)(Quoly& value)) {
  // Dense values are visited once per store slot, so shared slots are not visited twice. Sparse
  // rows are visited only through their owners.
  for (int64_t s = 1; s <= StoreTop; ++s) {
    if (Quoly* q = StoreSlot(s)) visit(*q);
  }
  for (ArrayRecord* chain : chains) {
    for (ArrayRecord* a = chain; a != nullptr; a = a->next) {
      if (a->IsSparse() && !a->IsParameter()) VisitSparseEntries(a->sparseRows, visit);
    }
  }
}

void DropZeroSparseEntries() {
  // With an empty visitor, what remains is VisitSparseEntries' pruning of zero sparse entries.
  VisitArrayValues([](Quoly&) {});
}

// ---- Numbered arrays --------------------------------------------------------------------------

namespace {
ArrayRecord* numberedArrays[kNumberedArrays] = {};
}

ArrayRecord*& NumberedArray(int32_t entry) { return numberedArrays[entry]; }

void ForgetNumberedArray(const ArrayRecord* array) {
  // Every entry holding the record is cleared, not just the first.
  for (ArrayRecord*& entry : numberedArrays) {
    if (entry == array) entry = nullptr;
  }
}

void ForgetAllNumberedArrays() {
  for (ArrayRecord*& entry : numberedArrays) entry = nullptr;
}

}  // namespace zandrel
