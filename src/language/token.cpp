/*
 * Copies text into tokens and runs the pool that stored-code nodes come from.
 */
#include "language/token.h"

#include <algorithm>

#include "memory/pools.h"

namespace zandrel {

void Token::Set(std::string_view s) {
  // Longer text is cut to kMaxTokenLength characters; a 14-character name keeps its first 11.
  length = static_cast<uint8_t>(std::min<std::size_t>(s.size(), kMaxTokenLength));
  std::copy_n(s.data(), length, text);
  // New text makes any stored bucket stale, so it is marked unknown.
  hash = -1;
}

namespace {
NodePool<CodeNode, PoolKind::Name> codeNodePool;
}

CodeNode* TakeCodeNode() { return codeNodePool.Take(); }

void GiveCodeChain(CodeNode* first) {
  while (first != nullptr) {
    // The next link is read before the node goes back to the pool.
    CodeNode* next = first->next;
    codeNodePool.Give(first);
    first = next;
  }
}

}  // namespace zandrel
