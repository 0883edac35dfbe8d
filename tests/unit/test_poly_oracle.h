// FLINT's multivariate polynomials as the oracle of the polynomial tests: the conversion to our
// node form, and a fixture with a given number of polynomial variables.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbers/ring/ground_ring.h"
#include "poly/poly_arith.h"
#include "poly/poly_coef.h"
#include "poly/poly_vars.h"
#include "poly_flint_oracle.h"
#include "test_number_oracle.h"
#include "test_startup_helpers.h"
#include "value/ring_conversion.h"

namespace zandrel {

using test::FromFlint;

// A session state with `count` polynomial variables, rational to begin with; ModularRing(m)
// switches to Z/m for the rest of the test.
class PolyOracleTest : public ::testing::Test {
 protected:
  void SetUpVariables(int count) {
    test::EnsureStartupTables();
    for (int k = count; k > 0; --k) {
      std::string name = std::to_string(k);
      name.insert(name.begin(), 'v');
      AddPolyVar(name, -1);
    }
  }
  void ModularRing(int32_t m) { ConvertToModularRing(m, nullptr); }
  void TearDown() override {
    if (WordMode) ConvertToRationalRing(nullptr);
    while (PolyVarCount > 0) RemovePolyVar(1);
  }
};

// The same with FLINT's random state for random polynomials.
class PolyRandomTest : public PolyOracleTest {
 protected:
  flint_rand_t state;
  void SetUp() override { flint_randinit(state); }
  void TearDown() override {
    flint_randclear(state);
    PolyOracleTest::TearDown();
  }
};

}  // namespace zandrel
