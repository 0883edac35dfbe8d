// The gcd stash: a cache of univariate gcd results over Z/p, kept while stashing is on.
//
// 367 hash chains of entries; an entry holds copies of the pair (a of lower degree) and, once it
// is known, the gcd. The stash is bounded by the memory budget and belongs to the ground ring it
// was filled under: entries made under one modulus are never returned under another.
//
// A lookup whose gcd is still to be computed is pending until the caller completes it with
// StashStore, or with StashAbandon when the computation is given up; callers complete it from an
// RAII guard, so that an error or an interrupt never leaves it pending. The stash may be freed
// while lookups are pending (by "&C-" at a nested command level, say): their entries are gone,
// and completing them later does nothing.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "poly/poly_node.h"

namespace zandrel {

constexpr int kStashBuckets = 367;

// An entry: `link` chains the bucket; `a` is the operand of lower degree; `record` is a node whose
// exponent is the entry's size in nodes (a, b and the gcd), whose coefficient holds b and whose
// next holds the gcd (nil until it is known). Entries are drawn from a pool of their own, counted
// with the value records ("quoly count") in the memory report.
struct StashEntry {
  StashEntry* link;
  PolyNode* a;
  PolyNode* record;
};

// Whether a gcd of operands of degrees da <= db may use the stash now: stashing on, da + db > 100,
// da > 1 and the stash below a quarter of the memory budget.
bool StashWanted(int32_t da, int32_t db);
// The entry for the pair, in either order, found or made (its gcd nil when it is still to be
// computed; the lookup is then pending, and StashStore or StashAbandon completes it). Entries
// made under another ground ring are discarded first; making an entry with no other lookup
// pending may trim the stash to a sixth of the memory budget, sparing the entry's own chain.
StashEntry* StashLookup(const PolyNode* a, const PolyNode* b);
// The gcd of an entry, nil while unknown.
inline const PolyNode* StashResult(const StashEntry* e) { return e->record->next; }
// A copy of a known gcd. Copy through this rather than CopyPoly: the heap relief leaves the
// stash alone while a result is being copied out of it.
PolyNode* CopyStashResult(const StashEntry* e);
// Records the gcd computed for a pending lookup (a copy is kept) and completes the lookup.
void StashStore(StashEntry* e, const PolyNode* g);
// Completes a pending lookup whose gcd will never be stored (the computation was abandoned): the
// entry is removed, so that a later lookup of the pair computes it again.
void StashAbandon(StashEntry* e);

// Discards every entry, always; stashing is then off (level 0) and no lookup is pending.
void free_gcd_stash();
// After an abandoned computation: over Z/p the entries made under the current modulus stay, and
// stashing stays at its level; otherwise the stash is freed.
void FreeStashAfterAbandon();
bool StashEmpty();
// "&C+" and "&C-": one more or one less level of stashing. Raising the level to 1 first frees a
// stash filled under another ground ring; lowering it to exactly 0 frees the stash.
void StashPush();
void StashPop();

// Bypasses the stash for the life of the guard (the gcd images of the modular methods).
class StashBypass {
 public:
  StashBypass();
  ~StashBypass();
  StashBypass(const StashBypass&) = delete;
  StashBypass& operator=(const StashBypass&) = delete;

 private:
  int32_t saved_;
};

// Offers the stash to the low-heap handler (freed when no lookup is pending) and to the memory
// report (its bytes); called once at start-up.
void InstallStashHeapRelief();

// Nodes held by the stash, and lookups still pending (for tests and the low-heap handler).
int64_t StashTotalSize();
int32_t StashPending();
// The chain of a pair: (hash(a) + hash(b)) mod 367, never negative (exposed for tests).
int32_t StashBucket(const PolyNode* a, const PolyNode* b);

}  // namespace zandrel
