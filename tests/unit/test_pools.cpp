// Node pools, work arrays, the memory report and the error-message records.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "language/token.h"
#include "memory/pools.h"
#include "memory/poisoning.h"
#include "numbers/integer/number.h"
#include "core/console.h"
#include "core/errors.h"

#ifdef ZANDREL_POISONS_FREE_MEMORY
#include <sanitizer/lsan_interface.h>
#endif

namespace zandrel {
namespace {

// The report as label -> figure, with the raw text for checking the layout.
struct Report {
  std::string text;
  std::map<std::string, long> figures;
};

Report TakeReport() {
  testing::internal::CaptureStdout();
  ShowMemoryStatistics();
  FlushOutput();
  Report report{testing::internal::GetCapturedStdout(), {}};
  std::istringstream lines(report.text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t colon = line.find(':');
    report.figures[line.substr(0, colon)] = std::stol(line.substr(colon + 1));
  }
  return report;
}

// A read the optimiser must keep.
int32_t ReadWord(const int32_t* word) { return *static_cast<const volatile int32_t*>(word); }

// In a sanitizer build what the pools hold free is poisoned, so a stale pointer is caught at its
// first use: here both the record of a given-back Number and the digit block it gave back.
TEST(FreedPoolMemoryDeathTest, ReadingAGivenBackNumberIsReported) {
  if (!kFreeMemoryPoisoned) GTEST_SKIP() << "free pool memory is poisoned only under AddressSanitizer";
  Number* n = NewNumber();
  NumSetDigit(*n, 7);
  const int32_t* staleCount = &n->count;
  const int32_t* staleDigits = n->digits;
  EXPECT_EQ(ReadWord(staleDigits), 7);
  GiveNumber(n);
  EXPECT_DEATH(ReadWord(staleCount), "use-after-poison");
  EXPECT_DEATH(ReadWord(staleDigits), "use-after-poison");
  // Taken again (the free lists are last in, first out), the same memory is usable.
  Number* again = NewNumber();
  NumSetDigit(*again, 8);
  ASSERT_EQ(&again->count, staleCount);
  ASSERT_EQ(again->digits, staleDigits);
  EXPECT_EQ(ReadWord(&again->count), 1);
  EXPECT_EQ(ReadWord(again->digits), 8);
  GiveNumber(again);
}

#ifdef ZANDREL_POISONS_FREE_MEMORY
// Out of line, so that no pointer to the blocks is left on the stack that the checker scans.
[[gnu::noinline]] void GiveBackTwoLargeBlocks() {
  constexpr int32_t kLargeBlock = 1 << 19;  // taken from the heap on its own, not from a chunk
  int32_t capacity = 0;
  int32_t* first = TakeDigits(kLargeBlock, capacity);
  int32_t* second = TakeDigits(kLargeBlock, capacity);
  GiveDigits(first, capacity);
  GiveDigits(second, capacity);
}
#endif

// The blocks on a free list are linked through their poisoned first bytes; the leak checker must
// follow those links, or it reports every block behind the first as leaked.
TEST(FreedPoolMemory, BlocksOnAFreeListAreNotLeaks) {
#ifdef ZANDREL_POISONS_FREE_MEMORY
  GiveBackTwoLargeBlocks();
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
  GTEST_SKIP() << "free pool memory is poisoned only under AddressSanitizer";
#endif
}

TEST(MemoryReport, CountsWhatThePoolsHold) {
  CodeNode* chain = nullptr;
  for (int i = 0; i < 3; ++i) {
    CodeNode* node = TakeCodeNode();
    node->next = chain;
    chain = node;
  }
  int32_t capacity = 0;
  int32_t* digits = TakeDigits(5, capacity);
  const Report before = TakeReport();
  GiveCodeChain(chain);
  GiveDigits(digits, capacity);
  EXPECT_EQ(capacity, 8);
  const Report after = TakeReport();

  const long namesBefore = before.figures.count("name count") ? before.figures.at("name count") : 0;
  EXPECT_EQ(after.figures.at("name count") - namesBefore, 3);
  EXPECT_EQ(after.figures.at("num count") - before.figures.at("num count"), 8);
  EXPECT_EQ(after.figures.at("total garbage (bytes)") - before.figures.at("total garbage (bytes)"), 3 * 23 + 8 * 8);
  EXPECT_EQ(after.figures.at("total size"),
            after.figures.at("total garbage (bytes)") + after.figures.at("system data size"));
  // Labels are followed by right-aligned fields of 5, 7 and 8 characters.
  EXPECT_NE(after.text.find("im count: "), std::string::npos);
  EXPECT_EQ(after.text.find("var count"), std::string::npos);  // empty pools are not listed
  EXPECT_NE(after.text.find("\ntotal size: " + RightAligned(std::to_string(after.figures.at("total size")), 8) + "\n"),
            std::string::npos);
}

TEST(MemoryReport, TakenNodesComeFromTheFreeList) {
  CodeNode* node = TakeCodeNode();
  node->blankAfter = true;
  GiveCodeChain(node);
  CodeNode* again = TakeCodeNode();
  EXPECT_EQ(again, node);
  EXPECT_FALSE(again->blankAfter);  // flags are cleared when a node is taken
  GiveCodeChain(again);
}

TEST(WorkArrays, TwentyAtMostAndAllReturnedAfterAnError) {
  for (int expected = 1; expected <= kMaxWorkArrays; ++expected) EXPECT_EQ(BorrowWorkArray(), expected);
  testing::internal::CaptureStdout();
  EXPECT_THROW(BorrowWorkArray(), CommandLoopExit);  // error 88 abandons the computation
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(BorrowWorkArray(), 1);
  ReturnWorkArray();
  EXPECT_NE(WorkArray(20), nullptr);
  EXPECT_NE(TakeReport().text.find("work arrays: 20\n"), std::string::npos);
}

// The allocator calls the installed new-handler when it cannot meet a request.
TEST(LowHeap, TheHandlerIsTheNewHandler) {
  InstallLowHeapHandler();
  testing::internal::CaptureStdout();
  EXPECT_THROW(std::get_new_handler()(), HeapExhausted);
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*** Warning.  You are out of heap space.  Abort this session.\n"
            "***           Try to save, then quit.\n\n");
  std::set_new_handler(nullptr);
}

TEST(ErrorMessages, LengthByteIsClampedToTheRecord) {
  unsigned char saved[kErrorRecordBytes];
  std::copy_n(ErrorMessageTable[7], kErrorRecordBytes, saved);
  ErrorMessageTable[7][0] = 200;
  EXPECT_EQ(ErrorMessage(7).size(), 63u);
  std::copy_n(saved, kErrorRecordBytes, ErrorMessageTable[7]);
  EXPECT_TRUE(ErrorMessage(0).empty());
  EXPECT_TRUE(ErrorMessage(354).empty());
}

TEST(AvailableMemory, IsAPlausibleFigure) {
  const int64_t available = AvailableMemory();
  EXPECT_GT(available, 0);
  EXPECT_LT(available, int64_t{1} << 50);
}

}  // namespace
}  // namespace zandrel
