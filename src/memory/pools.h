// Typed node pools with free lists, digit blocks, work arrays and heap accounting.
//
// Every dynamic datum lives in fixed-size nodes drawn from the pool of its kind. Taking a node
// pops the pool's free list, or carves a fresh node from the heap arena when the list is empty;
// giving it back pushes it on the list. Nodes never go back to the operating system, so a pool
// only grows; the memory report shows how much of each pool is idle.
//
// Digits of big integers are kept in contiguous blocks whose sizes are powers of two; each size
// has its own free list, and the report counts the digits held in free blocks.
//
// In a sanitizer build free nodes and blocks are poisoned (memory/poisoning.h): a free node's
// link is written before the node is poisoned and read after it is unpoisoned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/poisoning.h"

namespace zandrel {

struct Quoly;

// The node kinds, in the order of the memory report.
enum class PoolKind : int {
  Num, Im, Var, Array, Name, Fix, Poly, Quoly, Sparse, Colm, MatrixCol, PolyPointer, FormNode, CondExpr,
  Count
};
constexpr int kPoolKinds = static_cast<int>(PoolKind::Count);

// Free nodes (for Num: free digits) held by each pool.
extern int64_t FreeNodeCount[kPoolKinds];

// Raw node memory from the arena; the arena grows in 8 MiB steps through operator new, so an
// exhausted heap reaches the new-handler (the low-heap handler). Only the `bytes` asked for are
// unpoisoned: the alignment padding after them stays out of bounds.
void* ArenaAllocate(std::size_t bytes);

// A pool of nodes of one kind. Node must be trivially copyable; a free node's first bytes hold
// the free-list link. Taken nodes are zero-initialised.
template <class Node, PoolKind Kind>
class NodePool {
 public:
  Node* Take() {
    Node* node;
    if (freeHead_ != nullptr) {
      UnpoisonTakenMemory(freeHead_, sizeof(Node));
      node = reinterpret_cast<Node*>(freeHead_);
      freeHead_ = freeHead_->next;
      --FreeNodeCount[static_cast<int>(Kind)];
    } else {
      node = static_cast<Node*>(ArenaAllocate(sizeof(Node)));
    }
    *node = Node{};
    return node;
  }
  void Give(Node* node) {
    FreeLink* link = reinterpret_cast<FreeLink*>(node);
    link->next = freeHead_;
    freeHead_ = link;
    ++FreeNodeCount[static_cast<int>(Kind)];
    PoisonFreeMemory(node, sizeof(Node));
  }

 private:
  static_assert(sizeof(Node) >= sizeof(void*), "a free node must hold its link");
  struct FreeLink { FreeLink* next; };
  FreeLink* freeHead_ = nullptr;
};

// Digit blocks: capacities 1, 2, 4, ..., 2^kDigitClasses-1 digits.
int32_t* TakeDigits(int32_t minimum, int32_t& capacity);
void GiveDigits(int32_t* block, int32_t capacity);
// Puts `count` one-digit blocks on the free list (the start-up seed).
void SeedDigitPool(int32_t count);

// Work arrays: up to 20 scratch tables of 62500 value references, lent last-in first-out.
constexpr int kMaxWorkArrays = 20;
constexpr int kWorkArrayEntries = 62500;
int BorrowWorkArray();               // number 1..20; error 88 when all are lent
void ReturnWorkArray();
Quoly** WorkArray(int number);
void ReleaseAllWorkArrays();         // after an abandoned computation: all returned
int WorkArraysInUse();
void ReturnWorkArraysAbove(int count);  // after an abandoned statement: those it borrowed

// Accounting.
extern int64_t SystemDataSize;       // bytes of the tables built at start-up
extern int64_t MemoryBudget;         // twice the available memory at start-up
constexpr int kDigitNodeBytes = 8;
constexpr int kNumberRecordBytes = 18;
constexpr int kPolyNodeBytes = 14;
constexpr int kValueNodeBytes = 16;

// Half of (the system's available memory plus the free bytes inside our own heap).
int64_t AvailableMemory();
void ComputeMemoryCeilings();

// The memory-statistics report.
void ShowMemoryStatistics();

// What the layers above offer the memory layer, registered at start-up (nil until then): a
// relief that frees what a cache can spare when the heap runs low, telling whether it freed
// anything; and the bytes such caches hold, charged to the system data size of the report.
extern bool (*LowHeapRelief)();
extern int64_t (*CachedDataBytes)();

// The routine the heap calls when a request cannot be met: the relief, after which the request
// is retried; when it frees nothing, the out-of-heap warning, and the computation is abandoned.
void LowHeapHandler();
// Installs LowHeapHandler, and keeps every thread's requests in the one heap that grows by what
// they need, so that memory given back is free for the next request of any kind: the proof of a
// big-integer call's workspace relies on it.
void InstallLowHeapHandler();

}  // namespace zandrel
