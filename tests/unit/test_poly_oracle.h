// FLINT's multivariate polynomials as the oracle of the polynomial tests: conversion to and from
// our node form, and a fixture with a given number of polynomial variables.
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

// FLINT polynomials in our node form (poly_flint_oracle.h builds them).
inline OwnedPoly FromFlint(const fmpz_mpoly_t f, const fmpz_mpoly_ctx_t ctx) { return test::NodesFromFmpz(f, ctx); }
inline OwnedPoly FromFlint(const nmod_mpoly_t f, const nmod_mpoly_ctx_t ctx) { return test::NodesFromNmod(f, ctx); }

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

}  // namespace zandrel
