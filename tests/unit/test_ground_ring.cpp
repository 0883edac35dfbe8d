// Residues of big integers and the prime test of the modulus, against GMP.
#include <gmp.h>
#include <gtest/gtest.h>

#include <random>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/number.h"
#include "numbers/integer/local_number.h"

namespace zandrel {
namespace {

// A random integer of `digits` base-2^28 digits, built as a Number and as a GMP integer.
void RandomInteger(std::mt19937& random, int digits, Number& n, mpz_t reference) {
  NumSetInt(n, 0);
  mpz_set_ui(reference, 0);
  LocalNumber digit;
  for (int i = 0; i < digits; ++i) {
    const int32_t d = static_cast<int32_t>(random() & ((1u << 28) - 1));
    NumShiftDigits(1, n);
    NumSetInt(digit, d);
    NumAddTo(digit, n);
    mpz_mul_2exp(reference, reference, 28);
    mpz_add_ui(reference, reference, d);
  }
  if (random() & 1) {
    NumNegate(n);
    mpz_neg(reference, reference);
  }
}

TEST(NumberToResidue, AgreesWithGmpForManySizesAndModuli) {
  std::mt19937 random(7);
  mpz_t reference;
  mpz_init(reference);
  for (const int32_t m : {2, 3, 7, 91, 65521, 1000003, 92000099}) {
    Modulus = m;
    for (int digits = 1; digits <= 40; digits += 3) {
      Number n{};
      RandomInteger(random, digits, n, reference);
      const unsigned long expected = mpz_fdiv_ui(reference, m);
      EXPECT_EQ(NumberToResidue(n), static_cast<int32_t>(expected)) << "m = " << m << ", digits = " << digits;
      EXPECT_EQ(n.count, 0);  // the digits were given back
    }
  }
  Modulus = -1;
  mpz_clear(reference);
}

TEST(IsPrimeModulus, MatchesTrialDivision) {
  for (int32_t n = 2; n < 3000; ++n) {
    bool prime = true;
    for (int32_t d = 2; d * d <= n; ++d) prime = prime && n % d != 0;
    EXPECT_EQ(IsPrimeModulus(n), prime) << n;
  }
  EXPECT_TRUE(IsPrimeModulus(92000099));
  EXPECT_FALSE(IsPrimeModulus(91));
  EXPECT_FALSE(IsPrimeModulus(92000099 - 2));  // 92000097 = 3 * 30666699
}

}  // namespace
}  // namespace zandrel
