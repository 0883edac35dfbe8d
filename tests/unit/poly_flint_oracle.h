// Polynomials from FLINT to our node lists, for the polynomial tests and benchmarks: FLINT keeps
// its terms in lexicographic order with variable 0 most significant, and variable i becomes our
// level i + 1. The canonical form is built by its recursive definition: the terms that share the
// exponents of the outer levels are grouped by the next level's exponent, each group becomes a
// node whose coefficient is the group's polynomial one level down, and an exponent-0 group that is
// a constant is that constant's number node.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_mpoly.h>
#include <flint/nmod_poly.h>
#include <gmp.h>

#include <cstdint>
#include <vector>

#include "numbers/integer/number.h"
#include "poly/poly_node.h"

namespace zandrel::test {

// A new rational-form Number holding v.
inline Number* NumberFromMpz(mpz_srcptr v) {
  std::vector<uint32_t> magnitude(mpz_sizeinbase(v, 2) / 28 + 2, 0);
  size_t count = 0;
  mpz_export(magnitude.data(), &count, -1, sizeof(uint32_t), 0, 4, v);
  if (count == 0) count = 1;
  std::vector<int32_t> digits(count);
  const int32_t sign = mpz_sgn(v) < 0 ? -1 : 1;
  for (size_t i = 0; i < count; ++i) digits[i] = sign * static_cast<int32_t>(magnitude[i]);
  Number* n = NewNumber();
  NumFromDigits(*n, static_cast<int32_t>(count), digits.data());
  return n;
}

// The same for a FLINT integer.
inline Number* NumberFromFmpz(const fmpz_t v) {
  mpz_t z;
  mpz_init(z);
  fmpz_get_mpz(z, v);
  Number* n = NumberFromMpz(z);
  mpz_clear(z);
  return n;
}

// Terms in decreasing lexicographic order: exponents[i * vars + k] is term i's exponent of
// variable k; number(i) makes term i's coefficient record.
template <class MakeNumber>
class CanonicalFromTerms {
 public:
  CanonicalFromTerms(int vars, const std::vector<uint64_t>& exponents, MakeNumber number)
      : vars_(vars), exponents_(exponents), number_(number) {}

  OwnedPoly Build(size_t count) { return OwnedPoly(count == 0 ? NumberNode(nullptr) : List(0, count, 0)); }

 private:
  uint64_t Exponent(size_t term, int level) const { return exponents_[term * vars_ + level]; }

  bool IsConstant(size_t begin, size_t end, int level) const {
    if (end - begin != 1) return false;
    for (int k = level; k < vars_; ++k) {
      if (Exponent(begin, k) != 0) return false;
    }
    return true;
  }

  // The number node of term i, or of 0 for a nil term.
  PolyNode* NumberNode(const size_t* term) {
    PolyNode* node = TakePolyNode();
    node->isNumber = true;
    if (term != nullptr) {
      node->coefficient.number = number_(*term);
    } else {
      node->coefficient.number = NewNumber();
      NumSetInt(*node->coefficient.number, 0);
    }
    return node;
  }

  // The polynomial of terms [begin, end), which share their exponents of levels below `level`.
  PolyNode* List(size_t begin, size_t end, int level) {
    if (IsConstant(begin, end, level)) return NumberNode(&begin);
    PolyNode* head = nullptr;
    PolyNode** tail = &head;
    for (size_t group = begin; group < end;) {
      size_t groupEnd = group;
      while (groupEnd < end && Exponent(groupEnd, level) == Exponent(group, level)) ++groupEnd;
      PolyNode* coefficient = List(group, groupEnd, level + 1);
      PolyNode* node = coefficient;
      if (Exponent(group, level) != 0 || !coefficient->isNumber) {
        node = TakePolyNode();
        node->exponent = static_cast<int32_t>(Exponent(group, level));
        node->coefficient.poly = coefficient;
      }
      *tail = node;
      tail = &node->next;
      group = groupEnd;
    }
    return head;
  }

  int vars_;
  const std::vector<uint64_t>& exponents_;
  MakeNumber number_;
};

template <class MakeNumber>
OwnedPoly BuildCanonical(int vars, const std::vector<uint64_t>& exponents, size_t count, MakeNumber number) {
  return CanonicalFromTerms<MakeNumber>(vars, exponents, number).Build(count);
}

// A rational-mode polynomial.
inline OwnedPoly FromFlint(const fmpz_mpoly_t p, const fmpz_mpoly_ctx_t ctx) {
  const int vars = static_cast<int>(fmpz_mpoly_ctx_nvars(ctx));
  const auto count = static_cast<size_t>(fmpz_mpoly_length(p, ctx));
  std::vector<uint64_t> exponents(count * vars);
  for (size_t i = 0; i < count; ++i) {
    fmpz_mpoly_get_term_exp_ui(reinterpret_cast<ulong*>(&exponents[i * vars]), p, static_cast<slong>(i), ctx);
  }
  return BuildCanonical(vars, exponents, count, [&](size_t i) {
    mpz_t value;
    mpz_init(value);
    fmpz_get_mpz(value, p->coeffs + i);
    Number* n = NumberFromMpz(value);
    mpz_clear(value);
    return n;
  });
}

// A word-mode polynomial over Z/m.
inline OwnedPoly FromFlint(const nmod_mpoly_t p, const nmod_mpoly_ctx_t ctx) {
  const int vars = static_cast<int>(nmod_mpoly_ctx_nvars(ctx));
  const auto count = static_cast<size_t>(nmod_mpoly_length(p, ctx));
  std::vector<uint64_t> exponents(count * vars);
  for (size_t i = 0; i < count; ++i) {
    nmod_mpoly_get_term_exp_ui(reinterpret_cast<ulong*>(&exponents[i * vars]), p, static_cast<slong>(i), ctx);
  }
  return BuildCanonical(vars, exponents, count, [&](size_t i) {
    Number* n = NewNumber();
    n->word = static_cast<int32_t>(p->coeffs[i]);
    return n;
  });
}

// Univariate polynomials, non-zero terms from the top.
inline OwnedPoly FromFlint(const fmpz_poly_t p) {
  std::vector<uint64_t> exponents;
  std::vector<slong> index;
  for (slong i = fmpz_poly_degree(p); i >= 0; --i) {
    if (fmpz_is_zero(p->coeffs + i)) continue;
    exponents.push_back(static_cast<uint64_t>(i));
    index.push_back(i);
  }
  return BuildCanonical(1, exponents, index.size(), [&](size_t t) {
    mpz_t value;
    mpz_init(value);
    fmpz_get_mpz(value, p->coeffs + index[t]);
    Number* n = NumberFromMpz(value);
    mpz_clear(value);
    return n;
  });
}

inline OwnedPoly FromFlint(const nmod_poly_t p) {
  std::vector<uint64_t> exponents;
  std::vector<slong> index;
  for (slong i = nmod_poly_degree(p); i >= 0; --i) {
    if (p->coeffs[i] == 0) continue;
    exponents.push_back(static_cast<uint64_t>(i));
    index.push_back(i);
  }
  return BuildCanonical(1, exponents, index.size(), [&](size_t t) {
    Number* n = NewNumber();
    n->word = static_cast<int32_t>(p->coeffs[index[t]]);
    return n;
  });
}

}  // namespace zandrel::test
