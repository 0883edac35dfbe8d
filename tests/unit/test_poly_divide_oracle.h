// Our division results against FLINT: conversions from our node form to FLINT's multivariate and
// univariate polynomials, and back for univariate ones.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>
#include <flint/nmod_poly.h>

#include <vector>

#include "numbers/ring/ground_ring.h"
#include "poly/term_list.h"
#include "test_poly_oracle.h"

namespace zandrel {

// Calls visit(exponents, number) for every term of p; exponents[k] is the exponent of level k + 1.
template <class Visit>
void VisitTerms(const PolyNode* p, std::vector<ulong>& exponents, size_t depth, Visit& visit) {
  // Walks the sibling list. A number node ends a term, so exponents from depth on are zeroed for
  // levels the term lacks; a poly node records its level's exponent before descending. For 3*x^2*y
  // + 5, visit sees {2,1} with 3 and {0,0} with 5.
  for (; p != nullptr; p = p->next) {
    if (p->isNumber) {
      for (size_t k = depth; k < exponents.size(); ++k) exponents[k] = 0;
      visit(exponents, *p->coefficient.number);
    } else {
      exponents[depth] = static_cast<ulong>(p->exponent);
      VisitTerms(p->coefficient.poly, exponents, depth + 1, visit);
    }
  }
}

// Terms are pushed in visit order with zero coefficients skipped, then sorted and like terms
// combined, because push order need not match FLINT's ordering.
inline void ToFlint(fmpz_mpoly_t out, const PolyNode* p, const fmpz_mpoly_ctx_t ctx) {
  fmpz_mpoly_zero(out, ctx);
  std::vector<ulong> exponents(fmpz_mpoly_ctx_nvars(ctx));
  auto push = [&](std::vector<ulong>& e, const Number& n) {
    mpz_t v;
    mpz_init(v);
    // Our number goes through an mpz to reach FLINT's fmpz.
    test::ToMpz(v, n);
    fmpz_t c;
    fmpz_init(c);
    fmpz_set_mpz(c, v);
    if (!fmpz_is_zero(c)) fmpz_mpoly_push_term_fmpz_ui(out, c, e.data(), ctx);
    fmpz_clear(c);
    mpz_clear(v);
  };
  VisitTerms(p, exponents, 0, push);
  fmpz_mpoly_sort_terms(out, ctx);
  fmpz_mpoly_combine_like_terms(out, ctx);
}

inline void ToFlint(nmod_mpoly_t out, const PolyNode* p, const nmod_mpoly_ctx_t ctx) {
  nmod_mpoly_zero(out, ctx);
  std::vector<ulong> exponents(nmod_mpoly_ctx_nvars(ctx));
  auto push = [&](std::vector<ulong>& e, const Number& n) {
    // The word is the residue; a zero word adds no term.
    if (n.word != 0) nmod_mpoly_push_term_ui_ui(out, static_cast<ulong>(n.word), e.data(), ctx);
  };
  VisitTerms(p, exponents, 0, push);
  nmod_mpoly_sort_terms(out, ctx);
  nmod_mpoly_combine_like_terms(out, ctx);
}

// Univariate polynomials over Z/m, in word mode.
inline OwnedPoly FromNmodPoly(const nmod_poly_t f) {
  // Reads from the highest degree down and skips zero coefficients, so the list is built in
  // descending exponent order with one constant node per term.
  TermList list;
  for (slong i = nmod_poly_degree(f); i >= 0; --i) {
    const ulong c = nmod_poly_get_coeff_ui(f, i);
    if (c == 0) continue;
    NumberRecord n = NewNumberRecord();
    n->word = static_cast<int32_t>(c);
    list.AppendCoefficient(ConstantPoly(std::move(n)).release(), static_cast<int32_t>(i));
  }
  return OwnedPoly(list.Finish());
}

inline void ToNmodPoly(nmod_poly_t out, const PolyNode* p) {
  nmod_poly_zero(out);
  for (; p != nullptr; p = p->next) {
    // A term's coefficient is either a number itself or a node one level down, whose number is
    // taken.
    const Number& n = p->isNumber ? *p->coefficient.number : *p->coefficient.poly->coefficient.number;
    nmod_poly_set_coeff_ui(out, p->exponent, static_cast<ulong>(n.word));
  }
}

}  // namespace zandrel
