#include "poly/gcd_stash.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "memory/pools.h"
#include "numbers/ring/ground_ring.h"

namespace zandrel {

namespace {

NodePool<StashEntry, PoolKind::Quoly> entryPool;
StashEntry* chains[kStashBuckets] = {};
int32_t entryCount = 0;
int64_t totalSize = 0;     // nodes held by all entries
int32_t stashModulus = 0;  // the Modulus the entries were made under (-1: rational); any when empty

// Lookups whose gcd is still being computed, innermost last. An entry appears once for each
// lookup that found it without a result (the same pair looked up again from a nested level).
std::vector<StashEntry*> pending;
// Pending lookups whose entries were discarded under them: their completions are expected, and
// only completions beyond them are reported.
int32_t orphanedLookups = 0;
// Results being copied out of the stash, which the heap relief must not free under the copy.
int32_t resultCopies = 0;

// The level that keeps the stash bypassed whatever "&C+" does meanwhile.
constexpr int32_t kBypassLevel = -30000;
// Hashing looks at no more than this many terms of each list.
constexpr int kHashedTerms = 6;

// ---- Hash -----------------------------------------------------------------------------------------

// A non-negative residue mod 367: negative digits and signed words must not lead off the table.
uint64_t HashResidue(int64_t v) {
  const int64_t r = v % kStashBuckets;
  return static_cast<uint64_t>(r < 0 ? r + kStashBuckets : r);
}

// A word hashes to its residue, which for a modulus below 367 is the word itself; a rational
// number to its leading digit's residue plus its digit count.
uint64_t NumberHash(const Number& n) {
  if (WordMode) return HashResidue(n.word);
  return HashResidue(n.digits[n.count - 1]) + static_cast<uint64_t>(n.count);
}

// The first terms of p's outer list, coefficients hashed one level deeper; scaled by the depth,
// so that the same numbers at different levels tend to part.
uint64_t PolyHash(const PolyNode* p, uint64_t depth) {
  uint64_t sum = 0;
  for (int k = 0; p != nullptr && k < kHashedTerms; p = p->next, ++k) {
    sum += p->isNumber ? NumberHash(*p->coefficient.number) : PolyHash(p->coefficient.poly, depth + 1);
  }
  return depth * sum % kStashBuckets;
}

// ---- Entries --------------------------------------------------------------------------------------

const PolyNode* StoredB(const StashEntry* e) { return e->record->coefficient.poly; }

bool HoldsPair(const StashEntry* e, const PolyNode* a, const PolyNode* b) {
  if (PolyEqual(e->a, a) && PolyEqual(StoredB(e), b)) return true;
  // Operands of equal degree may come in either order.
  return a->exponent == b->exponent && PolyEqual(e->a, b) && PolyEqual(StoredB(e), a);
}

StashEntry* FindEntry(StashEntry* chain, const PolyNode* a, const PolyNode* b) {
  while (chain != nullptr && !HoldsPair(chain, a, b)) chain = chain->link;
  return chain;
}

// Gives back an entry already unlinked from its chain: its operands and, through the record's
// tail, its gcd.
void GiveEntry(StashEntry* e) {
  totalSize -= e->record->exponent;
  --entryCount;
  GivePoly(e->a);
  GivePoly(e->record);
  entryPool.Give(e);
}

void FreeChain(int bucket) {
  while (StashEntry* e = chains[bucket]) {
    chains[bucket] = e->link;
    GiveEntry(e);
  }
}

// Unlinks an entry from whichever chain holds it (the ring may have changed its hash since).
void RemoveEntry(StashEntry* e) {
  for (StashEntry*& chain : chains) {
    for (StashEntry** place = &chain; *place != nullptr; place = &(*place)->link) {
      if (*place == e) {
        *place = e->link;
        GiveEntry(e);
        return;
      }
    }
  }
}

// Every entry given back; lookups pending on them become orphans.
void DiscardEntries() {
  if (entryCount > 0) {
    for (int bucket = 0; bucket < kStashBuckets; ++bucket) FreeChain(bucket);
  }
  totalSize = 0;
  orphanedLookups += static_cast<int32_t>(pending.size());
  pending.clear();
}

// Room for one more pending lookup, made before anything changes: the vector's growth is the
// only request for memory a lookup makes after its entry is whole.
void ReservePending() {
  if (pending.size() == pending.capacity()) pending.reserve(2 * pending.capacity() + 8);
}

// Whole chains other than the one being used are freed, one after the other, until the stash
// holds at most a sixth of the memory budget.
void Trim(int keep) {
  for (int bucket = 0; bucket < kStashBuckets && totalSize > MemoryBudget / 6; ++bucket) {
    if (bucket != keep) FreeChain(bucket);
  }
}

// A new entry at the head of its chain, its lookup pending. The copies are taken first: should
// the heap run low meanwhile, the relief may free the stash, which does not hold the entry yet.
StashEntry* MakeEntry(int bucket, const PolyNode* a, const PolyNode* b) {
  OwnedPoly aCopy(CopyPoly(a));
  OwnedPoly record(TakePolyNode());
  record->coefficient.poly = CopyPoly(b);
  record->exponent = NodeCountBig(a) + NodeCountBig(b);
  ReservePending();
  StashEntry* e = entryPool.Take();
  if (entryCount == 0) stashModulus = Modulus;
  e->a = aCopy.release();
  e->record = record.release();
  e->link = chains[bucket];
  chains[bucket] = e;
  ++entryCount;
  totalSize += e->record->exponent;
  pending.push_back(e);
  return e;
}

// The innermost pending lookup of e; pending.end() when there is none.
std::vector<StashEntry*>::iterator FindPending(const StashEntry* e) {
  auto found = std::find(pending.rbegin(), pending.rend(), e);
  return found == pending.rend() ? pending.end() : std::prev(found.base());
}

// A completion that matches no pending lookup: expected for an orphan, otherwise the pending
// count would go negative.
void CompleteUnmatched(std::string_view message) {
  if (orphanedLookups > 0) {
    --orphanedLookups;
  } else {
    InternalErrorMessage(message);
  }
}

bool MadeUnderOtherRing() { return entryCount > 0 && stashModulus != Modulus; }

// The low-heap handler's relief: the whole stash, when no computation holds a part of it. It is
// freed before the warning is written, so that should writing need memory, the handler called
// again finds nothing more to relieve.
bool RelieveLowHeap() {
  if (entryCount == 0 || !pending.empty() || resultCopies > 0) return false;
  free_gcd_stash();
  WriteLineEnd();
  WriteLine("*** Warning.  You are low on heap space.  Will try freeing the gcd stash.");
  return true;
}

// The bytes of the entries, each charged as a value record whose numerator is a and whose
// denominator is the record (b, then the gcd in its tail).
int64_t StashBytes() {
  int64_t bytes = 0;
  for (const StashEntry* chain : chains) {
    for (const StashEntry* e = chain; e != nullptr; e = e->link) {
      bytes += kValueNodeBytes + PolySize(e->a) + PolySize(e->record);
    }
  }
  return bytes;
}

}  // namespace

int32_t StashBucket(const PolyNode* a, const PolyNode* b) {
  const uint64_t sum = PolyHash(a, 1) + PolyHash(b, 1);
  return static_cast<int32_t>(sum >= kStashBuckets ? sum - kStashBuckets : sum);
}

bool StashWanted(int32_t da, int32_t db) {
  return StashLevel > 0 && int64_t{da} + db > 100 && da > 1 && totalSize < MemoryBudget / 4;
}

StashEntry* StashLookup(const PolyNode* a, const PolyNode* b) {
  if (MadeUnderOtherRing()) DiscardEntries();
  if (b->exponent < a->exponent) std::swap(a, b);
  const int bucket = StashBucket(a, b);
  StashEntry* e = FindEntry(chains[bucket], a, b);
  if (e == nullptr) {
    e = MakeEntry(bucket, a, b);
    if (pending.size() == 1 && totalSize > MemoryBudget / 4) Trim(bucket);
  } else if (StashResult(e) == nullptr) {
    pending.push_back(e);
  }
  return e;
}

PolyNode* CopyStashResult(const StashEntry* e) {
  struct CopyMark {
    CopyMark() { ++resultCopies; }
    ~CopyMark() { --resultCopies; }
  } mark;
  return CopyPoly(StashResult(e));
}

void StashStore(StashEntry* e, const PolyNode* g) {
  const auto lookup = FindPending(e);
  if (lookup == pending.end()) return CompleteUnmatched("negative polygcd_stack_depth 1");
  // A nested lookup of the same pair may have stored the gcd already.
  if (StashResult(e) == nullptr) {
    PolyNode* copy = CopyPoly(g);  // e stays pending meanwhile, so the relief spares the stash
    const int32_t size = NodeCountBig(copy);
    e->record->next = copy;
    e->record->exponent += size;
    totalSize += size;
  }
  pending.erase(lookup);
}

void StashAbandon(StashEntry* e) {
  const auto lookup = FindPending(e);
  if (lookup == pending.end()) return CompleteUnmatched("negative polygcd_stack_depth 2");
  pending.erase(lookup);
  if (StashResult(e) == nullptr && FindPending(e) == pending.end()) RemoveEntry(e);
}

// Entries made under another modulus are a sign that the ring changed without freeing the stash;
// with stashing off, that is reported. Either way every entry goes.
void free_gcd_stash() {
  if (ModularRing && MadeUnderOtherRing() && StashLevel <= 0) {
    InternalErrorMessage("prev_modulus = modulus in free_gcd_stash");
  }
  DiscardEntries();
  StashLevel = 0;
}

void FreeStashAfterAbandon() {
  if (ModularRing && !MadeUnderOtherRing()) return;
  free_gcd_stash();
}

bool StashEmpty() { return entryCount == 0; }

void StashPush() {
  if (StashLevel == 0 && MadeUnderOtherRing()) free_gcd_stash();
  ++StashLevel;
}

void StashPop() {
  if (--StashLevel == 0) free_gcd_stash();
}

StashBypass::StashBypass() : saved_(StashLevel) { StashLevel = kBypassLevel; }

StashBypass::~StashBypass() { StashLevel = saved_; }

void InstallStashHeapRelief() {
  LowHeapRelief = RelieveLowHeap;
  CachedDataBytes = StashBytes;
}

int64_t StashTotalSize() { return totalSize; }

int32_t StashPending() { return static_cast<int32_t>(pending.size()); }

}  // namespace zandrel
