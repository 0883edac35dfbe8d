// Token-level mutations of a generated line: the nearly well-formed statements.
#include <string>
#include <utility>
#include <vector>

#include "session_generator.h"
#include "session_text.h"

namespace zandrel_fuzz {

namespace {

// Tokens whose insertion anywhere tends to open or close a construct, or to change the kind
// of statement.
const std::vector<std::string> kStrayTokens = {"(", ")", "_", "&", "<", ">", "od", "fi", ":", ";", ",",
                                               "[", "]", "'", "^", "!", "?", "do", "$", "|", "*", "@",
                                               "-", ".", "`", "\"", "#", "%", "{", "}", "268435456", "0"};

// The caller skips this when the list is empty. The index comes from Below(size).
void DeleteToken(std::vector<TextToken>& tokens, RandomSource& random) {
  tokens.erase(tokens.begin() + random.Below(static_cast<int>(tokens.size())));
}

// The copy is inserted at the same index, so the token appears twice in a row.
void DuplicateToken(std::vector<TextToken>& tokens, RandomSource& random) {
  const int at = random.Below(static_cast<int>(tokens.size()));
  tokens.insert(tokens.begin() + at, tokens[static_cast<size_t>(at)]);
}

// Only the text members are exchanged, so the other member of each TextToken stays with its
// position. With fewer than two tokens nothing changes.
void SwapNeighbours(std::vector<TextToken>& tokens, RandomSource& random) {
  if (tokens.size() < 2) return;
  const size_t at = static_cast<size_t>(random.Below(static_cast<int>(tokens.size()) - 1));
  std::swap(tokens[at].text, tokens[at + 1].text);
}

// The new length is drawn below the current size, so the line always gets shorter and can end up
// empty.
void Truncate(std::vector<TextToken>& tokens, RandomSource& random) {
  tokens.resize(static_cast<size_t>(random.Below(static_cast<int>(tokens.size()))));
}

void InsertStray(std::vector<TextToken>& tokens, RandomSource& random) {
  // Between(0, size) allows the position just past the last token. The token's second member is
  // set in half of the cases.
  const int at = random.Between(0, static_cast<int>(tokens.size()));
  tokens.insert(tokens.begin() + at, TextToken{random.Pick(kStrayTokens), random.Percent(50)});
}

}  // namespace

std::string MutateLine(const std::string& line, RandomSource& random) {
  std::vector<TextToken> tokens = SplitTokens(line);
  // An empty line becomes a single stray token.
  if (tokens.empty()) return random.Pick(kStrayTokens);
  // Weighted returns an index, so there are 1 to 3 rounds; for example, index 1 gives 2 rounds.
  const int rounds = random.Weighted({75, 20, 5}) + 1;
  // A deletion or truncation can empty the list, and the loop then stops so that later rounds
  // never index an empty vector.
  for (int i = 0; i < rounds && !tokens.empty(); ++i) {
    switch (random.Below(5)) {
      case 0: DeleteToken(tokens, random); break;
      case 1: DuplicateToken(tokens, random); break;
      case 2: SwapNeighbours(tokens, random); break;
      case 3: Truncate(tokens, random); break;
      default: InsertStray(tokens, random); break;
    }
  }
  return JoinTokens(tokens);
}

}  // namespace zandrel_fuzz
