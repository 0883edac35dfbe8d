// The gcd stash: a cache of univariate gcd results over Z/p, kept while stashing is on.
//
// 367 hash chains of entries; an entry holds copies of the pair (a of lower degree) and, once it
// is known, the gcd. The stash is bounded by the memory budget and belongs to the modulus it was
// filled under.
#pragma once

#include <cstdint>

#include "core/settings.h"
#include "poly/poly_node.h"

namespace zandrel {

constexpr int kStashBuckets = 367;

// An entry: `link` chains the bucket; `a` is the operand of lower degree; `record` is a node whose
// exponent is the entry's size in nodes, whose coefficient holds b and whose next holds the gcd
// (nil until it is known).
struct StashEntry {
  StashEntry* link;
  PolyNode* a;
  PolyNode* record;
};

// Whether a gcd of operands of degrees da <= db may use the stash now: stashing on, da + db > 100,
// da > 1 and the stash below a quarter of the memory budget.
bool StashWanted(int32_t da, int32_t db);
// The entry for the pair, found or made (its gcd nil when it is still to be computed; the pending
// count is then raised, and StashStore lowers it).
StashEntry* StashLookup(const PolyNode* a, const PolyNode* b);
// The gcd of an entry, nil while unknown.
inline const PolyNode* StashResult(const StashEntry* e) { return e->record->next; }
// Records the gcd computed for an entry looked up with a nil result (a copy is kept).
void StashStore(StashEntry* e, const PolyNode* g);
// A lookup whose gcd will never be stored (the computation was abandoned).
void StashAbandon(StashEntry* e);

// Discards every entry (see the implementation for the modulus rules).
void free_gcd_stash();
// "&C+" and "&C-": one more or one less level of stashing.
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

// Nodes held by the stash, and lookups still pending (for tests and the low-heap handler).
int64_t StashTotalSize();
int32_t StashPending();

}  // namespace zandrel
