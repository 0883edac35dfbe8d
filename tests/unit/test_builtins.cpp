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
  Builtin index;
  std::string_view name;
  std::string_view internal;
};

// The names the program itself uses, those the dispatcher has a case for, and the entries
// evaluated through an internal form.
constexpr FixedEntry kFixedEntries[] = {
    {Builtin::Array, "Array", ""},         {Builtin::Bin, "Bin", "*1"},
    {Builtin::Chart, "Chart", ""},         {Builtin::Chpoly, "Chpoly", ""},
    {Builtin::Codeg, "Codeg", "*4"},       {Builtin::Coef, "Coef", "*5"},
    {Builtin::Colreduce, "Colreduce", ""}, {Builtin::Cols, "Cols", "*7"},
    {Builtin::Deg, "Deg", "*9"},           {Builtin::Denom, "Denom", ""},
    {Builtin::Det, "Det", "*12"},          {Builtin::Divides, "Divides", ""},
    {Builtin::Egcd, "Egcd", ""},           {Builtin::Equal, "Equal", ""},
    {Builtin::Equalneg, "Equalneg", ""},   {Builtin::FFLU, "FFLU", ""},
    {Builtin::FFLUC, "FFLUC", ""},         {Builtin::False, "False", ""},
    {Builtin::Func, "Func", ""},           {Builtin::Function, "Function", ""},
    {Builtin::GCD, "GCD", ""},             {Builtin::Hermite, "Hermite", ""},
    {Builtin::Isprime, "Isprime", ""},     {Builtin::Iszero, "Iszero", ""},
    {Builtin::Logsize, "Logsize", ""},     {Builtin::Lterm, "Lterm", "*34"},
    {Builtin::MSmith, "MSmith", ""},       {Builtin::Minors, "Minors", ""},
    {Builtin::Minpoly, "Minpoly", ""},     {Builtin::Modular, "Modular", ""},
    {Builtin::Modulus, "Modulus", ""},     {Builtin::Move, "Move", ""},
    {Builtin::Normalize, "Normalize", ""}, {Builtin::Number, "Number", ""},
    {Builtin::Numer, "Numer", ""},         {Builtin::Numvars, "Numvars", ""},
    {Builtin::Plot, "Plot", ""},           {Builtin::Prime, "Prime", ""},
    {Builtin::Prod, "Prod", "*51"},        {Builtin::Pseudet, "Pseudet", ""},
    {Builtin::RRand, "RRand", ""},         {Builtin::Rand, "Rand", "*55"},
    {Builtin::Rational, "Rational", ""},   {Builtin::Redrowech, "Redrowech", ""},
    {Builtin::Remainder, "Remainder", ""}, {Builtin::Return, "Return", ""},
    {Builtin::Rowreduce, "Rowreduce", ""}, {Builtin::Sigma, "Sigma", "*62"},
    {Builtin::Smith, "Smith", ""},         {Builtin::Sparse, "Sparse", ""},
    {Builtin::Sqrt, "Sqrt", "*66"},        {Builtin::Swap, "Swap", ""},
    {Builtin::Trans, "Trans", "*74"},      {Builtin::True, "True", ""},
    {Builtin::Var, "Var", "*75"},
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
    const int index = static_cast<int>(entry.index);
    EXPECT_EQ(BuiltinTable[index].name.View(), entry.name) << "index " << index;
    EXPECT_EQ(BuiltinTable[index].internal.View(), entry.internal) << entry.name;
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
