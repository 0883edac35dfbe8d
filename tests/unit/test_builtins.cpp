// The table of built-in names read from funcs.txt: the lookup is a binary search and the
// dispatcher knows the built-ins only by index, so the names must be sorted byte by byte and
// every built-in the program relies on must sit at its own index.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "language/builtins.h"

namespace zandrel {
namespace {

struct FixedEntry {
  int index;
  std::string_view name;
  std::string_view internal;
};

// The names the program itself uses, and the entries evaluated through an internal form.
constexpr FixedEntry kFixedEntries[] = {
    {0, "Array", ""},      {1, "Bin", "*1"},       {3, "Chpoly", ""},     {4, "Codeg", "*4"},
    {5, "Coef", "*5"},     {6, "Colreduce", ""},   {7, "Cols", "*7"},     {9, "Deg", "*9"},
    {10, "Denom", ""},     {12, "Det", "*12"},     {19, "FFLU", ""},      {20, "FFLUC", ""},
    {24, "Func", ""},      {25, "Function", ""},   {26, "GCD", ""},       {29, "Hermite", ""},
    {32, "Iszero", ""},    {40, "Lterm", "*34"},   {42, "MSmith", ""},    {45, "Minors", ""},
    {46, "Minpoly", ""},   {52, "Normalize", ""},  {55, "Numer", ""},     {62, "Prod", "*51"},
    {63, "Pseudet", ""},   {64, "RRand", ""},      {66, "Rand", "*55"},   {69, "Redrowech", ""},
    {71, "Return", ""},    {73, "Rowreduce", ""},  {75, "Sigma", "*62"},  {76, "Smith", ""},
    {77, "Sparse", ""},    {79, "Sqrt", "*66"},    {87, "Trans", "*74"},  {89, "Var", "*75"},
};

// The indices for which the dispatcher has no case: only an internal name makes them usable.
const std::set<int> kIndicesWithoutCase = {1, 4, 5, 7, 9, 12, 14, 40, 41, 62, 66, 75, 79, 87, 89, 90};

Token Name(std::string_view text) {
  Token token;
  token.Set(text);
  return token;
}

class BuiltinTableTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ReadBuiltinNames(); }
};

TEST_F(BuiltinTableTest, NamesAreSortedByteByByteAndEachIsFoundAtItsIndex) {
  ASSERT_GE(BuiltinCount, kFewestBuiltins);
  ASSERT_LE(BuiltinCount, kMaxBuiltinIndex);
  for (int i = 0; i <= BuiltinCount; ++i) {
    if (i > 0) {
      EXPECT_LT(BuiltinTable[i - 1].name.View(), BuiltinTable[i].name.View()) << "entry " << i;
    }
    EXPECT_LE(BuiltinTable[i].name.length, MaxNameLength);
    EXPECT_EQ(LookupBuiltin(BuiltinTable[i].name), i) << BuiltinTable[i].name.View();
  }
}

TEST_F(BuiltinTableTest, FixedNamesSitAtTheirIndices) {
  for (const FixedEntry& entry : kFixedEntries) {
    EXPECT_EQ(BuiltinTable[entry.index].name.View(), entry.name) << "index " << entry.index;
    EXPECT_EQ(BuiltinTable[entry.index].internal.View(), entry.internal) << entry.name;
  }
}

TEST_F(BuiltinTableTest, InternalNamesOnlyWhereTheDispatcherHasNoCase) {
  for (int i = 0; i <= BuiltinCount; ++i) {
    if (BuiltinTable[i].internal.length > 0) {
      EXPECT_TRUE(kIndicesWithoutCase.contains(i)) << "index " << i;
    }
  }
}

// Entries beyond the count are fillers named "b"; the search never reaches them.
TEST_F(BuiltinTableTest, FillersBeyondTheCountAreNeverFound) {
  for (int i = BuiltinCount + 1; i <= kMaxBuiltinIndex; ++i) EXPECT_EQ(BuiltinTable[i].name.View(), "b");
  EXPECT_EQ(LookupBuiltin(Name("b")), -1);
  EXPECT_EQ(LookupBuiltin(Name("Gcd")), -1);
  EXPECT_EQ(LookupBuiltin(Name("GCDX")), -1);
}

}  // namespace
}  // namespace zandrel
