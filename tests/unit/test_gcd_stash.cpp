// The gcd stash: finding pairs again, the ring it belongs to, trimming against the memory budget,
// its hash, pending lookups, the use level, and its place in the memory report and the low-heap
// handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "memory/pools.h"
#include "poly/gcd_stash.h"
#include "poly/poly_coef.h"
#include "test_startup_helpers.h"
#include "value/ring_conversion.h"

namespace zandrel {
namespace {

using test::ModularRingOf;
using test::PlainWords;
using test::ScopedRing;

// c x^e, c a number of the current ring; for e = 0 the number node itself.
PolyNode* NumTerm(int32_t e, int64_t c) {
  NumberRecord n = NewNumberRecord();
  CoefSetInt(*n, c);
  PolyNode* constant = ConstantPoly(std::move(n)).release();
  return e == 0 ? constant : MakeTerm(constant, e);
}

// c x^e for a polynomial c one level down.
PolyNode* PolyTerm(int32_t e, OwnedPoly c) { return MakeTerm(c.release(), e); }

// The terms, given in decreasing exponent order, linked into one list.
OwnedPoly List(std::initializer_list<PolyNode*> terms) {
  PolyNode* head = nullptr;
  PolyNode** tail = &head;
  for (PolyNode* term : terms) {
    *tail = term;
    tail = &term->next;
  }
  return OwnedPoly(head);
}

OwnedPoly Constant(int64_t c) { return List({NumTerm(0, c)}); }

// What the test expects to see printed by `action`.
template <class Action>
std::string Printed(Action action) {
  testing::internal::CaptureStdout();
  action();
  FlushOutput();
  return testing::internal::GetCapturedStdout();
}

constexpr const char* kDepthWarning1 = "*** Zandrel error. negative polygcd_stack_depth 1\n";
constexpr const char* kDepthWarning2 = "*** Zandrel error. negative polygcd_stack_depth 2\n";

class GcdStashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::EnsureStartupTables();
    savedBudget_ = MemoryBudget;
    MemoryBudget = int64_t{1} << 40;
  }
  void TearDown() override {
    EXPECT_EQ(StashPending(), 0) << "a test left lookups to complete";
    free_gcd_stash();
    MemoryBudget = savedBudget_;
  }

  // Looks the pair up and stores g as its gcd.
  static StashEntry* Stored(const PolyNode* a, const PolyNode* b, const PolyNode* g) {
    StashEntry* e = StashLookup(a, b);
    EXPECT_EQ(StashResult(e), nullptr);
    StashStore(e, g);
    return e;
  }

 private:
  int64_t savedBudget_ = 0;
};

// x^60 + 3x + 1 (5 nodes) and x^50 + 2 (3 nodes), with the gcd 1 (1 node).
struct SamplePair {
  OwnedPoly a = List({NumTerm(60, 1), NumTerm(1, 3), NumTerm(0, 1)});
  OwnedPoly b = List({NumTerm(50, 1), NumTerm(0, 2)});
  OwnedPoly g = Constant(1);
};

TEST_F(GcdStashTest, APairIsFoundAgainInEitherOrder) {
  const ScopedRing ring(ModularRingOf(7, true));
  const SamplePair pair;
  StashEntry* e = StashLookup(pair.a.get(), pair.b.get());
  EXPECT_EQ(StashResult(e), nullptr);
  EXPECT_EQ(StashPending(), 1);
  EXPECT_EQ(StashTotalSize(), 5 + 3);
  StashStore(e, pair.g.get());
  EXPECT_EQ(StashPending(), 0);
  EXPECT_EQ(StashTotalSize(), 5 + 3 + 1);
  // The operand of lower degree is kept first.
  EXPECT_TRUE(PolyEqual(e->a, pair.b.get()));
  for (const auto& [x, y] : {std::pair(pair.a.get(), pair.b.get()), std::pair(pair.b.get(), pair.a.get())}) {
    StashEntry* again = StashLookup(x, y);
    EXPECT_EQ(again, e);
    EXPECT_TRUE(PolyEqual(StashResult(again), pair.g.get()));
    const OwnedPoly copy(CopyStashResult(again));
    EXPECT_TRUE(PolyEqual(copy.get(), pair.g.get()));
    EXPECT_NE(copy.get(), StashResult(again));
  }
  EXPECT_EQ(StashPending(), 0);
  // Operands of equal degree are found in either order too; a different pair is not found.
  const OwnedPoly c = List({NumTerm(5, 1), NumTerm(0, 1)});
  const OwnedPoly d = List({NumTerm(5, 1), NumTerm(0, 2)});
  StashEntry* cd = Stored(c.get(), d.get(), pair.g.get());
  EXPECT_EQ(StashLookup(d.get(), c.get()), cd);
  StashEntry* other = StashLookup(c.get(), pair.b.get());
  EXPECT_NE(other, cd);
  EXPECT_EQ(StashResult(other), nullptr);
  StashAbandon(other);
}

TEST_F(GcdStashTest, EntriesOfAnotherModulusAreNeverReturned) {
  const SamplePair pair;
  {
    const ScopedRing z7(ModularRingOf(7, true));
    Stored(pair.a.get(), pair.b.get(), pair.g.get());
  }
  {
    // The ring changed without freeing the stash: the next lookup discards the old entries.
    const ScopedRing z11(ModularRingOf(11, true));
    StashEntry* e = StashLookup(pair.a.get(), pair.b.get());
    EXPECT_EQ(StashResult(e), nullptr);
    EXPECT_EQ(StashTotalSize(), 5 + 3);
    StashStore(e, pair.g.get());
  }
  {
    // Raising the level to 1 frees a stash of another ring, reporting it (stashing was off).
    const ScopedRing z13(ModularRingOf(13, true));
    EXPECT_EQ(Printed(StashPush), "*** Zandrel error. prev_modulus = modulus in free_gcd_stash\n");
    EXPECT_TRUE(StashEmpty());
    EXPECT_EQ(StashLevel, 1);
    // Under its own ring the stash is kept.
    Stored(pair.a.get(), pair.b.get(), pair.g.get());
    StashPop();
    Stored(pair.a.get(), pair.b.get(), pair.g.get());
    EXPECT_EQ(Printed(StashPush), "");
    EXPECT_FALSE(StashEmpty());
    StashLevel = 0;
  }
  // Entries of a modulus are not those of the rational ring either (which reports nothing).
  EXPECT_EQ(Printed(StashPush), "");
  EXPECT_TRUE(StashEmpty());
}

TEST_F(GcdStashTest, ChangingTheGroundRingFreesTheStash) {
  const SamplePair rationalPair;
  Stored(rationalPair.a.get(), rationalPair.b.get(), rationalPair.g.get());
  StashPush();
  ConvertToModularRing(7, nullptr);
  EXPECT_TRUE(StashEmpty());
  EXPECT_EQ(StashLevel, 0);  // freeing turns stashing off
  const SamplePair modularPair;
  Stored(modularPair.a.get(), modularPair.b.get(), modularPair.g.get());
  EXPECT_EQ(Printed([] { ConvertToRationalRing(nullptr); }), "");
  EXPECT_TRUE(StashEmpty());
}

TEST_F(GcdStashTest, TrimmingFreesOtherChainsAndKeepsTheCurrentOne) {
  // Ten pairs x^60 + k, x^50 + 2 of 2 + 1 + 3 nodes and the gcd 1, in ten different chains.
  const OwnedPoly b = List({NumTerm(50, 1), NumTerm(0, 2)});
  const OwnedPoly g = Constant(1);
  std::vector<OwnedPoly> firsts;
  std::vector<int32_t> buckets;
  for (int k = 1; firsts.size() < 10; ++k) {
    OwnedPoly a = List({NumTerm(60, 1), NumTerm(0, k)});
    const int32_t bucket = StashBucket(a.get(), b.get());
    if (std::find(buckets.begin(), buckets.end(), bucket) != buckets.end()) continue;
    buckets.push_back(bucket);
    firsts.push_back(std::move(a));
  }
  constexpr int64_t kEntrySize = 3 + 3 + 1;
  // A quarter of the budget is 65: nine entries (63) fit, the tenth (69 before its gcd is stored)
  // does not. A sixth is 43: four chains of one entry go (69 - 4 * 7 = 41).
  MemoryBudget = 260;
  for (int k = 0; k < 9; ++k) Stored(firsts[k].get(), b.get(), g.get());
  EXPECT_EQ(StashTotalSize(), 9 * kEntrySize);
  const int64_t freeRecords = FreeNodeCount[static_cast<int>(PoolKind::Quoly)];
  StashEntry* last = Stored(firsts[9].get(), b.get(), g.get());
  EXPECT_EQ(StashTotalSize(), 6 * kEntrySize);
  EXPECT_EQ(FreeNodeCount[static_cast<int>(PoolKind::Quoly)] - freeRecords, 4);
  // The tenth is kept, with five of the others.
  EXPECT_EQ(StashLookup(firsts[9].get(), b.get()), last);
  int found = 0;
  for (int k = 0; k < 9; ++k) {
    StashEntry* e = StashLookup(firsts[k].get(), b.get());
    if (StashResult(e) != nullptr) {
      ++found;
    } else {
      StashAbandon(e);
    }
  }
  EXPECT_EQ(found, 5);
}

// The buckets of pairs with negative numbers, computed independently of the stash: over the first
// six terms of a list, a rational number adds its leading digit's non-negative residue mod 367
// plus its digit count, a word its non-negative residue; a coefficient list adds its own hash at
// the next depth; the sum times the depth, mod 367; a pair adds the hashes, mod 367.
TEST_F(GcdStashTest, NegativeNumbersNeverGiveANegativeBucket) {
  struct Case {
    int64_t aLead, bConstant, eLead;
    int32_t bucket[3];  // the three pairs below
  };
  // Rational; residues mod 7; signed words (a C remainder would give -282, -66 and -316).
  const Case cases[] = {
      {-5, -(int64_t{1} << 40), -((int64_t{1} << 60) + 5), {299, 322, 42}},
      {-5, -(int64_t{1} << 40), -((int64_t{1} << 60) + 5), {17, 81, 9}},
      {-5, -1000, -123456789, {85, 301, 51}},
  };
  const test::RingState rings[] = {test::RingState{}, ModularRingOf(7, true), PlainWords()};
  for (int mode = 0; mode < 3; ++mode) {
    const ScopedRing ring(rings[mode]);
    const Case& c = cases[mode];
    // -5x^3 - 8 and x^120 + bConstant.
    const OwnedPoly a1 = List({NumTerm(3, c.aLead), NumTerm(0, -8)});
    const OwnedPoly b1 = List({NumTerm(120, 1), NumTerm(0, c.bConstant)});
    // Seven terms, of which six count, and (-3y^2 - 1)x^2 - 4.
    const OwnedPoly a2 = List({NumTerm(6, -1), NumTerm(5, -2), NumTerm(4, -3), NumTerm(3, -4), NumTerm(2, -5),
                               NumTerm(1, -6), NumTerm(0, -8)});
    const OwnedPoly b2 = List({PolyTerm(2, List({NumTerm(2, -3), NumTerm(0, -1)})), NumTerm(0, -4)});
    // eLead x^101 - 300 and -1.
    const OwnedPoly a3 = List({NumTerm(101, c.eLead), NumTerm(0, -300)});
    const OwnedPoly b3 = Constant(-1);
    EXPECT_EQ(StashBucket(a1.get(), b1.get()), c.bucket[0]) << "mode " << mode;
    EXPECT_EQ(StashBucket(a2.get(), b2.get()), c.bucket[1]) << "mode " << mode;
    EXPECT_EQ(StashBucket(a3.get(), b3.get()), c.bucket[2]) << "mode " << mode;
  }
  // Random pairs of negative numbers, in every mode, stay inside the table.
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> number(-(int64_t{1} << 62), -1);
  std::uniform_int_distribution<int32_t> word(INT32_MIN, -1);
  for (int mode = 0; mode < 3; ++mode) {
    const ScopedRing ring(mode == 1 ? ModularRingOf(92000099, true) : rings[mode]);
    for (int trial = 0; trial < 200; ++trial) {
      auto next = [&] { return mode == 0 ? number(random) : int64_t{word(random)}; };
      const OwnedPoly a = List({NumTerm(9, next()), PolyTerm(4, List({NumTerm(1, next()), NumTerm(0, next())})),
                                NumTerm(0, next())});
      const OwnedPoly b = List({NumTerm(7, next()), NumTerm(0, next())});
      const int32_t bucket = StashBucket(a.get(), b.get());
      EXPECT_GE(bucket, 0);
      EXPECT_LT(bucket, kStashBuckets);
    }
  }
}

TEST_F(GcdStashTest, FreeingWithPendingLookupsForgetsThem) {
  const SamplePair pair;
  const OwnedPoly c = List({NumTerm(70, 1), NumTerm(0, 5)});
  StashPush();
  StashEntry* outer = StashLookup(pair.a.get(), pair.b.get());
  StashEntry* inner = StashLookup(c.get(), pair.b.get());
  EXPECT_EQ(StashPending(), 2);
  free_gcd_stash();
  EXPECT_EQ(StashPending(), 0);
  EXPECT_EQ(StashTotalSize(), 0);
  EXPECT_TRUE(StashEmpty());
  EXPECT_EQ(StashLevel, 0);
  // The computations that looked them up complete them silently, touching nothing.
  EXPECT_EQ(Printed([&] {
              StashStore(inner, pair.g.get());
              StashAbandon(outer);
            }),
            "");
  EXPECT_TRUE(StashEmpty());
  // Beyond those, a completion has no lookup to match.
  EXPECT_EQ(Printed([&] { StashAbandon(outer); }), kDepthWarning2);
}

TEST_F(GcdStashTest, CompletionsBeyondTheLookupsAreReported) {
  const SamplePair pair;
  StashEntry* e = Stored(pair.a.get(), pair.b.get(), pair.g.get());
  EXPECT_EQ(Printed([&] { StashStore(e, pair.g.get()); }), kDepthWarning1);
  EXPECT_EQ(Printed([&] { StashAbandon(e); }), kDepthWarning2);
  EXPECT_EQ(StashPending(), 0);
  EXPECT_TRUE(PolyEqual(StashResult(StashLookup(pair.a.get(), pair.b.get())), pair.g.get()));
}

TEST_F(GcdStashTest, AnAbandonedPairIsComputedAgain) {
  const SamplePair pair;
  StashAbandon(StashLookup(pair.a.get(), pair.b.get()));
  EXPECT_TRUE(StashEmpty());
  EXPECT_EQ(StashTotalSize(), 0);
  Stored(pair.a.get(), pair.b.get(), pair.g.get());
  EXPECT_TRUE(PolyEqual(StashResult(StashLookup(pair.a.get(), pair.b.get())), pair.g.get()));
  // A pair looked up again while its gcd is being computed (from a nested level): each lookup is
  // completed, and the first gcd stored stays.
  const OwnedPoly c = List({NumTerm(70, 1), NumTerm(0, 5)});
  StashEntry* outer = StashLookup(c.get(), pair.b.get());
  StashEntry* nested = StashLookup(c.get(), pair.b.get());
  EXPECT_EQ(nested, outer);
  EXPECT_EQ(StashPending(), 2);
  StashStore(nested, pair.g.get());
  const OwnedPoly other = Constant(2);
  StashStore(outer, other.get());
  EXPECT_EQ(StashPending(), 0);
  EXPECT_TRUE(PolyEqual(StashResult(outer), pair.g.get()));
  // An abandoned outer lookup leaves the gcd that a nested one stored.
  const OwnedPoly d = List({NumTerm(80, 1), NumTerm(0, 3)});
  StashEntry* abandoned = StashLookup(d.get(), pair.b.get());
  StashStore(StashLookup(d.get(), pair.b.get()), pair.g.get());
  StashAbandon(abandoned);
  EXPECT_EQ(StashPending(), 0);
  EXPECT_TRUE(PolyEqual(StashResult(StashLookup(pair.b.get(), d.get())), pair.g.get()));
}

TEST_F(GcdStashTest, WantedOnlyForLargePairsWhileStashingIsOn) {
  struct Case {
    int32_t level, da, db;
    bool wanted;
  };
  const Case cases[] = {
      {1, 2, 99, true},  {1, 2, 98, false},  {1, 1, 200, false}, {2, 50, 51, true},
      {0, 2, 99, false}, {-1, 50, 60, false},
  };
  for (const Case& c : cases) {
    StashLevel = c.level;
    EXPECT_EQ(StashWanted(c.da, c.db), c.wanted) << c.level << " " << c.da << " " << c.db;
  }
  // Not once the stash holds a quarter of the budget.
  StashLevel = 1;
  const SamplePair pair;
  Stored(pair.a.get(), pair.b.get(), pair.g.get());
  MemoryBudget = 4 * StashTotalSize() + 4;
  EXPECT_TRUE(StashWanted(50, 60));
  MemoryBudget = 4 * StashTotalSize() + 3;
  EXPECT_FALSE(StashWanted(50, 60));
  MemoryBudget = int64_t{1} << 40;
  // Bypassed inside the modular methods' images, and as before afterwards.
  {
    const StashBypass bypass;
    EXPECT_FALSE(StashWanted(50, 60));
    StashPush();
    EXPECT_FALSE(StashWanted(50, 60));
  }
  EXPECT_EQ(StashLevel, 1);
  EXPECT_TRUE(StashWanted(50, 60));
}

TEST_F(GcdStashTest, PoppingToZeroFreesTheStash) {
  const SamplePair pair;
  StashPush();
  StashPush();
  Stored(pair.a.get(), pair.b.get(), pair.g.get());
  StashPop();
  EXPECT_EQ(StashLevel, 1);
  EXPECT_FALSE(StashEmpty());
  StashPop();
  EXPECT_EQ(StashLevel, 0);
  EXPECT_TRUE(StashEmpty());
  StashPop();
  EXPECT_EQ(StashLevel, -1);
  StashPush();
  StashPush();
  EXPECT_EQ(StashLevel, 1);
}

TEST_F(GcdStashTest, TheMemoryReportChargesEntriesAndCountsFreedOnes) {
  InstallStashHeapRelief();
  auto report = [] { return Printed(ShowMemoryStatistics); };
  auto figure = [](const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::stol(text.substr(at + label.size()));
  };
  const std::string before = report();
  const SamplePair pair;  // rational: every number one digit, 26 bytes
  Stored(pair.a.get(), pair.b.get(), pair.g.get());
  // The entry as a value record (16) with a = x^50 + 2 (54 + 40), then the record (14) with
  // b = x^60 + 3x + 1 (54 + 54 + 40) and the gcd 1 (40) in its tail.
  const std::string during = report();
  EXPECT_EQ(figure(during, "system data size: ") - figure(before, "system data size: "), 16 + 94 + 14 + 148 + 40);
  free_gcd_stash();
  const std::string after = report();
  EXPECT_EQ(figure(after, "system data size: "), figure(before, "system data size: "));
  EXPECT_EQ(figure(after, "quoly count: ") - figure(during, "quoly count: "), 1);
}

TEST_F(GcdStashTest, TheLowHeapHandlerFreesTheStashWhenNoLookupIsPending) {
  InstallStashHeapRelief();
  const SamplePair pair;
  StashPush();
  Stored(pair.a.get(), pair.b.get(), pair.g.get());
  // With a lookup pending the stash stays, and the heap is out.
  StashEntry* open = StashLookup(pair.a.get(), pair.g.get());
  const std::string out = Printed([] { EXPECT_THROW(LowHeapHandler(), HeapExhausted); });
  EXPECT_NE(out.find("*** Warning.  You are out of heap space.  Abort this session."), std::string::npos);
  EXPECT_FALSE(StashEmpty());
  StashAbandon(open);
  // Without, the stash goes and the request may be retried.
  EXPECT_EQ(Printed(LowHeapHandler), "\n*** Warning.  You are low on heap space.  Will try freeing the gcd stash.\n");
  EXPECT_TRUE(StashEmpty());
  EXPECT_EQ(StashLevel, 0);
  // An empty stash relieves nothing.
  Printed([] { EXPECT_THROW(LowHeapHandler(), HeapExhausted); });
}

}  // namespace
}  // namespace zandrel
