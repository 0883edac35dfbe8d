// Interim stash, replaced by the stash proper.
#include "poly/gcd_stash.h"

namespace zandrel {

bool StashWanted(int32_t, int32_t) { return false; }
StashEntry* StashLookup(const PolyNode*, const PolyNode*) { return nullptr; }
void StashStore(StashEntry*, const PolyNode*) {}
void StashAbandon(StashEntry*) {}

}  // namespace zandrel
