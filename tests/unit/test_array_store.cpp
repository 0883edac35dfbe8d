// The array store under array parameters, which the language reaches only through functions: an
// array that a parameter still stands for is not cancelled, and nothing changes; the parameter's
// record follows its target through the compaction of the store and its conversion to sparse.
// Also the limits of huge dimensions, the written forms of a saved array, and the text of a
// character array (a file name).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/text_sink.h"
#include "language/array_statements.h"
#include "linalg/array_store.h"
#include "linalg/array_writer.h"
#include "memory/pools.h"
#include "poly/poly_vars.h"
#include "value/quoly_poly.h"
#include "session/session_state.h"
#include "test_nested_level.h"
#include "test_startup_helpers.h"

namespace zandrel {
namespace {

// Each test starts from a reset session and resets again at the end, so arrays and store slots
// made by one test never reach the next; the startup tables must exist before the first reset.
class ArrayStore : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureStartupTables();
    test::ResetSessionQuietly();
  }
  void TearDown() override { test::ResetSessionQuietly(); }

  // A dense array whose element k (storage order, from 0) holds first + k.
  static ArrayRecord* Counting(const char* name, int64_t rows, int64_t columns, int32_t first) {
    ArrayRecord* array = CreateDenseArray(name, columns == 1, rows, columns);
    // Element k is slot firstSlot + k, so Counting("a", 2, 2, 10) fills 10, 11, 12, 13 in storage
    // order, which is column by column: rows read 10 12 and 11 13.
    for (int64_t k = 0; k < array->elementCount; ++k) StoreSlot(array->firstSlot + k) = NewIntegerValue(first + static_cast<int32_t>(k));
    return array;
  }

  static std::vector<int32_t> Elements(const ArrayRecord& array) {
    std::vector<int32_t> values;
    // Walks the slots from firstSlot to lastSlot inclusive; a slot that holds no value shows as
    // -1, so a hole left by a wrong compaction stands out.
    for (int64_t s = array.firstSlot; s <= array.lastSlot; ++s) {
      int32_t v = -1;
      if (StoreSlot(s) != nullptr) NumToInt(*StoreSlot(s)->numerator.number, v);
      values.push_back(v);
    }
    return values;
  }

  // TextSink writes to a FILE*, so the writer's output goes to a temporary file that is rewound
  // and read back to its end.
  static std::string Written(void (*write)(TextSink&, const ArrayView&, bool), const ArrayRecord& array, bool saving) {
    std::FILE* file = std::tmpfile();
    TextSink sink(file);
    write(sink, ViewOf(array), saving);
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
  }
};

TEST_F(ArrayStore, AnAliasedArrayIsNotCancelledAndNothingChanges) {
  ArrayRecord* a = Counting("a", 2, 2, 10);
  ArrayRecord* b = Counting("b", 3, 1, 20);
  ArrayRecord* m = CreateArrayParameter("m", a);
  // The top of the store is kept so the test can show that the refused cancel moved no slots.
  const int32_t top = StoreTop;
  testing::internal::CaptureStdout();
  // Cancelling an array that a parameter still stands for prints the warning, message 139 and the
  // abort, then leaves through CommandLoopExit instead of returning.
  EXPECT_THROW(DeleteArray(a), CommandLoopExit);
  FlushOutput();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find(" Warning. Encountered array parameter named m,\n which is an alias of a.  Delete it immediately."),
            std::string::npos) << said;
  EXPECT_NE(said.find(std::string(ErrorMessage(139)) + "\n"), std::string::npos) << said;
  EXPECT_NE(said.find(" Cancel aborted.\n"), std::string::npos) << said;
  EXPECT_EQ(FindArray("a"), a);
  EXPECT_EQ(StoreTop, top);
  EXPECT_EQ(Elements(*a), (std::vector<int32_t>{10, 11, 12, 13}));
  EXPECT_EQ(Elements(*b), (std::vector<int32_t>{20, 21, 22}));
  EXPECT_EQ(Elements(*m), Elements(*a));

  // Cancelling the parameter itself is refused with error 138, and its record stays findable.
  test::ExpectError(138, [&] { DeleteArray(m); });
  EXPECT_EQ(FindArray("m"), m);

  // With the alias gone, a's four slots are freed and b slides down to start at slot 1, its values
  // unchanged.
  RemoveArrayParameter(m);
  DeleteArray(a);
  EXPECT_EQ(FindArray("a"), nullptr);
  EXPECT_EQ(b->firstSlot, 1);
  EXPECT_EQ(Elements(*b), (std::vector<int32_t>{20, 21, 22}));
}

TEST_F(ArrayStore, ParametersFollowTheirTargetsThroughCompaction) {
  ArrayRecord* a = Counting("a", 1, 3, 1);
  ArrayRecord* b = Counting("b", 2, 2, 5);
  ArrayRecord* c = Counting("c", 2, 1, 9);
  ArrayRecord* pb = CreateArrayParameter("pb", b);
  ArrayRecord* pc = CreateArrayParameter("pc", pb);  // passed on by a nested call
  // Deleting a must give its record back to the array pool, one more free node than before.
  const int64_t arraysFree = FreeNodeCount[static_cast<int>(PoolKind::Array)];
  DeleteArray(a);
  EXPECT_EQ(FreeNodeCount[static_cast<int>(PoolKind::Array)], arraysFree + 1);
  // The store held 3 + 4 + 2 = 9 slots; without a's 3 it ends at 6.
  EXPECT_EQ(StoreTop, 6);
  EXPECT_EQ(Elements(*b), (std::vector<int32_t>{5, 6, 7, 8}));
  EXPECT_EQ(Elements(*c), (std::vector<int32_t>{9, 10}));
  // pc aliases pb, not b directly, yet both must now carry b's moved range.
  for (const ArrayRecord* alias : {pb, pc}) {
    EXPECT_EQ(alias->firstSlot, b->firstSlot);
    EXPECT_EQ(alias->lastSlot, b->lastSlot);
  }
  // The whole chain of aliases goes together; the alias of another array keeps it alive.
  const int32_t top = StoreTop;
  // pcc aliases c from outside the batch, so cancelling the batch that includes c is refused as a
  // whole.
  ArrayRecord* pcc = CreateArrayParameter("pcc", c);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DeleteArrays({pb, pc, b, c}), CommandLoopExit);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(StoreTop, top);
  EXPECT_EQ(FindArray("pb"), pb);
  RemoveArrayParameter(pcc);
  testing::internal::CaptureStdout();
  // Without pcc, the whole chain pb, pc, b and c goes at once, leaving an empty store.
  DeleteArrays({pb, pc, b, c});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(StoreTop, 0);
  EXPECT_TRUE(ArraysForListing().empty());
}

TEST_F(ArrayStore, ConversionToSparseReachesTheAliasesAndCompactsTheStore) {
  ArrayRecord* a = CreateDenseArray("a", false, 2, 3);
  // Storage order is column by column, so in a 2 by 3 array offset 1 is (2,1), 2 is (1,2) and 4 is
  // (1,3).
  StoreSlot(a->firstSlot + 1) = NewIntegerValue(4);  // (2,1)
  StoreSlot(a->firstSlot + 2) = NewIntegerValue(0);  // (1,2): given back
  StoreSlot(a->firstSlot + 4) = NewIntegerValue(7);  // (1,3)
  ArrayRecord* after = Counting("after", 2, 1, 1);
  ArrayRecord* m = CreateArrayParameter("m", a);
  // Converting through the parameter is error 138; only the array itself may be converted.
  test::ExpectError(138, [&] { ConvertToSparse(m); });
  testing::internal::CaptureStdout();
  // The conversion of a takes effect but still ends with message 343 and CommandLoopExit.
  EXPECT_THROW(ConvertToSparse(a), CommandLoopExit);
  FlushOutput();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find(std::string(ErrorMessage(343))), std::string::npos) << said;
  ASSERT_TRUE(a->IsSparse());
  // The alias shares a's sparse rows, and a's dense range becomes the empty 0 to -1, so after
  // moves down to slot 1.
  EXPECT_EQ(m->sparseRows, a->sparseRows);
  EXPECT_EQ(a->firstSlot, 0);
  EXPECT_EQ(a->lastSlot, -1);
  EXPECT_EQ(after->firstSlot, 1);
  EXPECT_EQ(Elements(*after), (std::vector<int32_t>{1, 2}));
  const ColmNode* row1 = SparseRowHead(a->sparseRows, 1);
  ASSERT_NE(row1, nullptr);
  EXPECT_EQ(row1->column, 3);
  EXPECT_EQ(row1->next, nullptr);
  const ColmNode* row2 = SparseRowHead(a->sparseRows, 2);
  ASSERT_NE(row2, nullptr);
  EXPECT_EQ(row2->column, 1);
  EXPECT_EQ(row2->next, nullptr);
  // Beyond the last entry of a row, and before the first, the lookup gives the shared zero.
  int32_t v = -1;
  NumToInt(*SparseLookup(a->sparseRows, 1, 3).numerator.number, v);
  EXPECT_EQ(v, 7);
  EXPECT_TRUE(SparseLookup(a->sparseRows, 2, 3).isNumber);
  EXPECT_EQ(&SparseLookup(a->sparseRows, 2, 3), &SparseLookup(a->sparseRows, 1, 1));
}

TEST_F(ArrayStore, HugeDimensionsAreRefusedWithoutOverflow) {
  // 2^40 times 2^40 overflows 64 bits, so the refusal must come from checking before multiplying;
  // a wrapped product could pass the limit.
  const int64_t huge = int64_t{1} << 40;
  test::ExpectError(43, [&] { CreateDenseArray("a", false, huge, huge); });
  test::ExpectError(43, [&] { CreateDenseArray("a", false, 1, kMaxDenseElements + 1); });
  test::ExpectError(27, [&] { CreateSparseArray("a", false, huge, 2); });
  test::ExpectError(27, [&] { CreateSparseArray("a", false, 2, kMaxSparseDimension + 1); });
  // Refused creations leave no array behind and no slots taken.
  EXPECT_TRUE(ArraysForListing().empty());
  EXPECT_EQ(StoreTop, 0);
}

TEST_F(ArrayStore, SavedFormsOfDenseAndSparseArrays) {
  ArrayRecord* a = Counting("a", 2, 2, 1);  // rows 1 3 and 2 4
  // Counting stores 1 2 3 4 down the columns, so the row form prints rows 1, 3 and 2, 4.
  EXPECT_EQ(Written(WriteRowForm, *a, false), " [a] := [[  1,  3, \n           2,  4   ]];\n");
  EXPECT_EQ(Written(WriteStorageOrderForm, *a, true),
            " [a] := [( 1, `\n          2, `\n          3, `\n          4 `\n          )];\n");
  ArrayRecord* s = CreateSparseArray("s", false, 3, 4);
  // Sparse rows are built by hand as column-ordered lists; row 2 stays empty and the written form
  // skips it.
  SparseRowHead(s->sparseRows, 1) = TakeColmNode(2, NewIntegerValue(12), nullptr);
  SparseRowHead(s->sparseRows, 3) = TakeColmNode(1, NewIntegerValue(4), TakeColmNode(4, NewIntegerValue(-5), nullptr));
  EXPECT_EQ(Written(WriteSparseForm, *s, false),
            " [s] := [ [ 1, [ 2, 12] ]\n          [ 3, [ 1, 4], [ 4, -5] ] ];\n\n");
  EXPECT_TRUE(HasSmallElements(ViewOf(*a)));
}

TEST_F(ArrayStore, CharacterArraysBecomeText) {
  ArrayRecord* name = CreateDenseArray("name", true, 6, 1);
  // A zero code leaves its slot unset; the text drops both that slot and the blank, giving "file".
  const int32_t codes[] = {'f', ' ', 'i', 0, 'l', 'e'};
  for (int k = 0; k < 6; ++k) {
    if (codes[k] != 0) StoreSlot(name->firstSlot + k) = NewIntegerValue(codes[k]);  // one left unset
  }
  EXPECT_EQ(CharacterArrayText(*name), "file");
  // An array of only a blank and an unset slot gives empty text and a printed warning.
  ArrayRecord* blank = CreateDenseArray("blank", true, 2, 1);
  StoreSlot(blank->firstSlot) = NewIntegerValue(' ');
  testing::internal::CaptureStdout();
  EXPECT_EQ(CharacterArrayText(*blank), "");
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*** Warning. array [blank] is empty.\n");
  ArrayRecord* sparse = CreateSparseArray("sp", true, 2, 1);
  // A sparse character array cannot become text: error 259.
  test::ExpectError(259, [&] { CharacterArrayText(*sparse); });
  AddPolyVar("x", -1);
  ArrayRecord* poly = CreateDenseArray("poly", true, 1, 1);
  StoreSlot(poly->firstSlot) = NewIntegerValue(0);
  // The element is turned into the polynomial variable x made just before, and a non-number
  // element is error 260.
  MakeVariableValue(1, *StoreSlot(poly->firstSlot));
  test::ExpectError(260, [&] { CharacterArrayText(*poly); });
}

}  // namespace
}  // namespace zandrel
