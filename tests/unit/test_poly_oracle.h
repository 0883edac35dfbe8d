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
#include "test_number_oracle.h"
#include "test_startup_helpers.h"
#include "value/ring_conversion.h"

namespace zandrel {

// Variable i of FLINT (0 first) is our level i + 1; FLINT's lexicographic order with variable 0
// most significant is the order of our nested lists.
struct OracleTerm {
  std::vector<ulong> exponents;
  mpz_t coefficient;  // the integer, or the residue
};

// Builds the canonical node form of terms[begin, end), sorted in decreasing lexicographic order,
// from variable `depth` on.
inline PolyNode* BuildNodes(const std::vector<OracleTerm>& terms, size_t begin, size_t end, size_t depth) {
  if (depth == terms[begin].exponents.size()) {
    NumberRecord n = NewNumberRecord();
    if (WordMode) {
      n->word = static_cast<int32_t>(mpz_get_si(terms[begin].coefficient));
    } else {
      test::SetFromMpz(*n, terms[begin].coefficient);
    }
    return ConstantPoly(std::move(n)).release();
  }
  PolyNode* head = nullptr;
  PolyNode** tail = &head;
  for (size_t i = begin; i < end;) {
    size_t j = i;
    while (j < end && terms[j].exponents[depth] == terms[i].exponents[depth]) ++j;
    PolyNode* term = MakeTerm(BuildNodes(terms, i, j, depth + 1), static_cast<int32_t>(terms[i].exponents[depth]));
    *tail = term;
    tail = &term->next;
    i = j;
  }
  return head;
}

inline OwnedPoly NodesFromTerms(std::vector<OracleTerm>& terms) {
  OwnedPoly p(terms.empty() ? ConstantPoly(0).release() : BuildNodes(terms, 0, terms.size(), 0));
  for (OracleTerm& t : terms) mpz_clear(t.coefficient);
  return p;
}

inline OwnedPoly FromFlint(const fmpz_mpoly_t f, const fmpz_mpoly_ctx_t ctx) {
  const size_t vars = fmpz_mpoly_ctx_nvars(ctx);
  std::vector<OracleTerm> terms(fmpz_mpoly_length(f, ctx));
  for (size_t i = 0; i < terms.size(); ++i) {
    terms[i].exponents.resize(vars);
    fmpz_mpoly_get_term_exp_ui(terms[i].exponents.data(), f, i, ctx);
    mpz_init(terms[i].coefficient);
    fmpz_t c;
    fmpz_init(c);
    fmpz_mpoly_get_term_coeff_fmpz(c, f, i, ctx);
    fmpz_get_mpz(terms[i].coefficient, c);
    fmpz_clear(c);
  }
  return NodesFromTerms(terms);
}

inline OwnedPoly FromFlint(const nmod_mpoly_t f, const nmod_mpoly_ctx_t ctx) {
  const size_t vars = nmod_mpoly_ctx_nvars(ctx);
  std::vector<OracleTerm> terms(nmod_mpoly_length(f, ctx));
  for (size_t i = 0; i < terms.size(); ++i) {
    terms[i].exponents.resize(vars);
    nmod_mpoly_get_term_exp_ui(terms[i].exponents.data(), f, i, ctx);
    mpz_init_set_ui(terms[i].coefficient, nmod_mpoly_get_term_coeff_ui(f, i, ctx));
  }
  return NodesFromTerms(terms);
}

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
