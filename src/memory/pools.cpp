#include "memory/pools.h"

#include <malloc.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <new>
#include <string>

#include "core/console.h"
#include "core/errors.h"

namespace zandrel {

int64_t FreeNodeCount[kPoolKinds] = {};
int64_t SystemDataSize = 0;
int64_t MemoryBudget = 0;

// ---------------------------------------------------------------------------------------------
// Arena: nodes are carved from 8 MiB chunks and never given back.

namespace {

constexpr std::size_t kArenaChunkBytes = std::size_t{8} << 20;
constexpr std::size_t kArenaAlignment = alignof(std::max_align_t);

char* arenaCursor = nullptr;
std::size_t arenaLeft = 0;

// A chunk is poisoned whole; carving unpoisons each node as it is handed out.
void StartArenaChunk() {
  arenaCursor = static_cast<char*>(::operator new(kArenaChunkBytes));
  arenaLeft = kArenaChunkBytes;
  PoisonFreeMemory(arenaCursor, kArenaChunkBytes);
}

}  // namespace

void* ArenaAllocate(std::size_t bytes) {
  const std::size_t slot = (bytes + kArenaAlignment - 1) & ~(kArenaAlignment - 1);
  if (slot > kArenaChunkBytes / 8) return ::operator new(slot);  // large blocks stand alone
  if (slot > arenaLeft) StartArenaChunk();
  void* node = arenaCursor;
  arenaCursor += slot;
  arenaLeft -= slot;
  UnpoisonTakenMemory(node, bytes);
  return node;
}

// ---------------------------------------------------------------------------------------------
// Digit blocks: one free list per power-of-two capacity; a free block's first bytes link it.

namespace {

constexpr int kDigitClasses = 31;
struct FreeBlock { FreeBlock* next; };
FreeBlock* freeDigitBlocks[kDigitClasses] = {};

int DigitClass(int32_t capacity) { return std::countr_zero(static_cast<uint32_t>(capacity)); }

// A block must be able to hold the free-list link while it is free.
std::size_t DigitBlockBytes(int32_t capacity) {
  return std::max<std::size_t>(capacity * sizeof(int32_t), sizeof(FreeBlock));
}

}  // namespace

int32_t* TakeDigits(int32_t minimum, int32_t& capacity) {
  capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(minimum < 1 ? 1 : minimum)));
  const std::size_t bytes = DigitBlockBytes(capacity);
  FreeBlock*& head = freeDigitBlocks[DigitClass(capacity)];
  if (head == nullptr) return static_cast<int32_t*>(ArenaAllocate(bytes));
  FreeBlock* block = head;
  UnpoisonTakenMemory(block, bytes);
  head = block->next;
  FreeNodeCount[static_cast<int>(PoolKind::Num)] -= capacity;
  return reinterpret_cast<int32_t*>(block);
}

void GiveDigits(int32_t* digits, int32_t capacity) {
  FreeBlock* block = reinterpret_cast<FreeBlock*>(digits);
  FreeBlock*& head = freeDigitBlocks[DigitClass(capacity)];
  block->next = head;
  head = block;
  FreeNodeCount[static_cast<int>(PoolKind::Num)] += capacity;
  PoisonFreeMemory(block, DigitBlockBytes(capacity));
}

// The seed is charged as a fixed figure in the start-up data size.
constexpr int64_t kDigitPoolSeedBytes = 40000;

void SeedDigitPool(int32_t count) {
  for (int32_t i = 0; i < count; ++i) GiveDigits(static_cast<int32_t*>(ArenaAllocate(sizeof(FreeBlock))), 1);
  SystemDataSize += kDigitPoolSeedBytes;
}

// ---------------------------------------------------------------------------------------------
// Work arrays.

namespace {
Quoly** workArrays[kMaxWorkArrays + 1] = {};
int nextFreeWorkArray = 1;
}  // namespace

int BorrowWorkArray() {
  if (nextFreeWorkArray > kMaxWorkArrays) ReportError(88);
  const int number = nextFreeWorkArray++;
  if (workArrays[number] == nullptr) workArrays[number] = new Quoly*[kWorkArrayEntries]();
  return number;
}

void ReturnWorkArray() {
  if (nextFreeWorkArray > 1) --nextFreeWorkArray;
}

Quoly** WorkArray(int number) {
  if (number < 1 || number > kMaxWorkArrays) {
    InternalErrorMessage("first available.");
    return nullptr;
  }
  return workArrays[number];
}

void ReleaseAllWorkArrays() { nextFreeWorkArray = 1; }

int WorkArraysInUse() { return nextFreeWorkArray - 1; }

void ReturnWorkArraysAbove(int count) {
  if (nextFreeWorkArray > count + 1) nextFreeWorkArray = count + 1;
}

// ---------------------------------------------------------------------------------------------
// Available memory: the system's figure from /proc/meminfo plus the free bytes of our heap.

namespace {

int64_t SystemAvailableBytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  int64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

}  // namespace

int64_t AvailableMemory() {
  const struct mallinfo2 heap = mallinfo2();
  return (SystemAvailableBytes() + static_cast<int64_t>(heap.fordblks)) / 2;
}

void ComputeMemoryCeilings() { MemoryBudget = 2 * AvailableMemory(); }

// ---------------------------------------------------------------------------------------------
// The memory-statistics report.

namespace {

struct PoolReportLine {
  const char* label;
  int countedBytes;  // bytes charged for each free node
  bool alwaysShown;
};

constexpr PoolReportLine kPoolReport[kPoolKinds] = {
    {"num count: ", 8, true},           {"im count: ", 18, true},
    {"var count: ", 26, false},         {"array count: ", 40, false},
    {"name count: ", 23, false},        {"fix count: ", 13, false},
    {"poly count: ", 14, true},         {"quoly count: ", 16, true},
    {"sparse count: ", 4101, false},    {"colm count: ", 12, false},
    {"matrix col count: ", 16, false},  {"poly pointer count: ", 31, false},
    {"form node count: ", 12, false},   {"cond expr count: ", 21, false},
};

int AllocatedWorkArrays() {
  int count = 0;
  while (count < kMaxWorkArrays && workArrays[count + 1] != nullptr) ++count;
  return count;
}

void WriteFigure(const char* label, int64_t value, int width) {
  WriteText(label);
  WriteText(RightAligned(std::to_string(value), width));
  WriteLineEnd();
}

}  // namespace

void ShowMemoryStatistics() {
  int64_t garbage = 0;
  for (int kind = 0; kind < kPoolKinds; ++kind) {
    const int64_t count = FreeNodeCount[kind];
    garbage += count * kPoolReport[kind].countedBytes;
    if (count != 0 || kPoolReport[kind].alwaysShown) WriteFigure(kPoolReport[kind].label, count, 5);
  }
  const int workArrayCount = AllocatedWorkArrays();
  if (workArrayCount > 0) WriteFigure("work arrays: ", workArrayCount, 0);
  garbage += int64_t{workArrayCount} * kWorkArrayEntries * 4;
  WriteFigure("total garbage (bytes): ", garbage, 7);
  const int64_t dataSize = SystemDataSize + (CachedDataBytes != nullptr ? CachedDataBytes() : 0);
  WriteFigure("system data size: ", dataSize, 7);
  WriteFigure("total size: ", garbage + dataSize, 8);
}

// ---------------------------------------------------------------------------------------------
// Low heap.

bool (*LowHeapRelief)() = nullptr;
int64_t (*CachedDataBytes)() = nullptr;

void LowHeapHandler() {
  if (LowHeapRelief != nullptr && LowHeapRelief()) return;
  WriteLineEnd();
  WriteText("*** Warning.  You are out of heap space.  Abort this session.");
  WriteLineEnd();
  WriteText("***           Try to save, then quit.");
  WriteLineEnd();
  WriteLineEnd();
  throw HeapExhausted();
}

void InstallLowHeapHandler() {
  std::set_new_handler(LowHeapHandler);
  // One heap for every thread: the interpreter's thread would otherwise get an arena of its own,
  // which grows by reservations of 64 MiB, far more than a request needs.
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace zandrel

#ifdef ZANDREL_POISONS_FREE_MEMORY
// Free pool memory is poisoned, free-list links included. The leak checker ignores pointers kept
// in poisoned memory unless told otherwise, and would then report every large block behind the
// first of a free list as leaked.
extern "C" const char* __lsan_default_options() { return "use_poisoned=1"; }
#endif
