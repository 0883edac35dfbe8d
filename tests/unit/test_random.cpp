// The generator's sequence is fixed: programs that do not involve the clock repeat their choices.
#include <gtest/gtest.h>

#include "numbers/integer/local_number.h"
#include "numbers/integer/random.h"

namespace zandrel {
namespace {

// The generator starts at 1 (in a fresh process, or reset); the gcd tests draw from it as well.
TEST(RandomNumbers, FollowTheFixedSequenceAndTheDenominator) {
  ResetRandomGenerator();
  EXPECT_EQ(RandomWord15(), 16838);
  EXPECT_EQ(RandomWord15(), 5758);
  EXPECT_EQ(RandomWord15(), 10113);
  const int32_t r = Rand31();
  EXPECT_EQ(r & (1 << 15), 0);
  EXPECT_GE(r, 0);
  NumSetInt(RandomDenominator, 1000);
  LocalNumber value;
  for (int i = 0; i < 100; ++i) {
    RandomScalar(value, true);
    int32_t v = 0;
    ASSERT_TRUE(NumToInt(value, v));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 268436);
  }
  ResetRandomDenominator();
}

}  // namespace
}  // namespace zandrel
