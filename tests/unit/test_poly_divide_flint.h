// One set of names for FLINT's polynomials over Z (fmpz_mpoly) and over Z/m (nmod_mpoly), so
// that each division test is written once for both rings.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>

#include <string>
#include <vector>

#include "test_poly_divide_oracle.h"

namespace zandrel::flint {

// Overloads chosen by argument type, so templates such as Owned call the fmpz or nmod function
// without naming the ring.
inline void Init(fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) { fmpz_mpoly_init(f, c); }
inline void Init(nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) { nmod_mpoly_init(f, c); }
inline void Clear(fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) { fmpz_mpoly_clear(f, c); }
inline void Clear(nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) { nmod_mpoly_clear(f, c); }
inline slong Vars(const fmpz_mpoly_ctx_struct* c) { return fmpz_mpoly_ctx_nvars(c); }
inline slong Vars(const nmod_mpoly_ctx_struct* c) { return nmod_mpoly_ctx_nvars(c); }

// Defines a pair of overloads computing r = a op b, one per ring, each forwarding to the given
// FLINT call in the same argument order.
#define ZANDREL_FLINT_BOTH(name, fmpz_call, nmod_call)                                           \
  inline void name(fmpz_mpoly_struct* r, const fmpz_mpoly_struct* a, const fmpz_mpoly_struct* b, \
                   const fmpz_mpoly_ctx_struct* c) {                                             \
    fmpz_call(r, a, b, c);                                                                       \
  }                                                                                              \
  inline void name(nmod_mpoly_struct* r, const nmod_mpoly_struct* a, const nmod_mpoly_struct* b, \
                   const nmod_mpoly_ctx_struct* c) {                                             \
    nmod_call(r, a, b, c);                                                                       \
  }
// Mul, Add and Sub for both rings.
ZANDREL_FLINT_BOTH(Mul, fmpz_mpoly_mul, nmod_mpoly_mul)
ZANDREL_FLINT_BOTH(Add, fmpz_mpoly_add, nmod_mpoly_add)
ZANDREL_FLINT_BOTH(Sub, fmpz_mpoly_sub, nmod_mpoly_sub)
#undef ZANDREL_FLINT_BOTH

inline bool Divides(fmpz_mpoly_struct* q, const fmpz_mpoly_struct* a, const fmpz_mpoly_struct* b,
                    const fmpz_mpoly_ctx_struct* c) {
  // True when b divides a exactly, with the quotient left in q.
  return fmpz_mpoly_divides(q, a, b, c);
}
inline bool Divides(nmod_mpoly_struct* q, const nmod_mpoly_struct* a, const nmod_mpoly_struct* b,
                    const nmod_mpoly_ctx_struct* c) {
  return nmod_mpoly_divides(q, a, b, c);
}
// r = a^k.
inline void Pow(fmpz_mpoly_struct* r, const fmpz_mpoly_struct* a, ulong k, const fmpz_mpoly_ctx_struct* c) {
  fmpz_mpoly_pow_ui(r, a, k, c);
}
inline void Pow(nmod_mpoly_struct* r, const nmod_mpoly_struct* a, ulong k, const nmod_mpoly_ctx_struct* c) {
  nmod_mpoly_pow_ui(r, a, k, c);
}
inline bool IsZero(const fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) { return fmpz_mpoly_is_zero(f, c); }
inline bool IsZero(const nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) { return nmod_mpoly_is_zero(f, c); }
// True for constant polynomials, zero included.
inline bool IsConstant(const fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) { return fmpz_mpoly_is_fmpz(f, c); }
inline bool IsConstant(const nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) { return nmod_mpoly_is_ui(f, c); }
// The degree in the level-1 variable (FLINT's variable 0); -1 for zero.
inline slong MainDegree(const fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) {
  return fmpz_mpoly_degree_si(f, 0, c);
}
inline slong MainDegree(const nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) {
  return nmod_mpoly_degree_si(f, 0, c);
}
// The coefficient of x0^e, a polynomial in the other variables.
inline void MainCoefficient(fmpz_mpoly_struct* r, const fmpz_mpoly_struct* f, ulong e, const fmpz_mpoly_ctx_struct* c) {
  const slong var = 0;
  // Extracts the coefficient of x0^e as a polynomial in the remaining variables. For 3*x^2*y + x^2
  // + y and e = 2, the result is 3*y + 1.
  fmpz_mpoly_get_coeff_vars_ui(r, f, &var, &e, 1, c);
}
inline void MainCoefficient(nmod_mpoly_struct* r, const nmod_mpoly_struct* f, ulong e, const nmod_mpoly_ctx_struct* c) {
  const slong var = 0;
  nmod_mpoly_get_coeff_vars_ui(r, f, &var, &e, 1, c);
}
// f with x0 replaced by v: free of the level-1 variable.
inline void WithoutMainVariable(fmpz_mpoly_struct* f, ulong v, const fmpz_mpoly_ctx_struct* c) {
  // Evaluates x0 at v in place, with f as both input and output. The integer ring needs v as an
  // fmpz, while the modular ring takes it as a word.
  fmpz_t value;
  fmpz_init_set_ui(value, v);
  fmpz_mpoly_evaluate_one_fmpz(f, f, 0, value, c);
  fmpz_clear(value);
}
inline void WithoutMainVariable(nmod_mpoly_struct* f, ulong v, const nmod_mpoly_ctx_struct* c) {
  nmod_mpoly_evaluate_one_ui(f, f, 0, v, c);
}
inline void Random(fmpz_mpoly_struct* f, flint_rand_t state, slong length, ulong bound,
                   const fmpz_mpoly_ctx_struct* c) {
  // Coefficient size is itself random: 1 + n_randint(state, 70) bits, between 1 and 70. bound
  // limits the exponents, and the modular version needs no size since its coefficients are
  // residues.
  fmpz_mpoly_randtest_bound(f, state, length, 1 + n_randint(state, 70), bound, c);
}
inline void Random(nmod_mpoly_struct* f, flint_rand_t state, slong length, ulong bound,
                   const nmod_mpoly_ctx_struct* c) {
  nmod_mpoly_randtest_bound(f, state, length, bound, c);
}
// Adds x0^e to f. It reads the coefficient of the monomial with exponent e in variable 0 and zero
// elsewhere, adds 1 and writes it back, so a coefficient of -1 becomes 0.
inline void AddMainPower(fmpz_mpoly_struct* f, ulong e, const fmpz_mpoly_ctx_struct* c) {
  std::vector<ulong> exponents(fmpz_mpoly_ctx_nvars(c), 0);
  exponents[0] = e;
  fmpz_t coefficient;
  fmpz_init(coefficient);
  fmpz_mpoly_get_coeff_fmpz_ui(coefficient, f, exponents.data(), c);
  fmpz_add_ui(coefficient, coefficient, 1);
  fmpz_mpoly_set_coeff_fmpz_ui(f, coefficient, exponents.data(), c);
  fmpz_clear(coefficient);
}
inline void AddMainPower(nmod_mpoly_struct* f, ulong e, const nmod_mpoly_ctx_struct* c) {
  std::vector<ulong> exponents(nmod_mpoly_ctx_nvars(c), 0);
  exponents[0] = e;
  // The sum is reduced mod the context's modulus, so with modulus 7 a coefficient of 6 becomes 0.
  nmod_mpoly_set_coeff_ui_ui(f, (1 + nmod_mpoly_get_coeff_ui_ui(f, exponents.data(), c)) % c->mod.n, exponents.data(),
                             c);
}

// A FLINT polynomial owned by a scope.
template <class Poly, class Ctx>
struct Owned {
  // An array of one, so f decays to a pointer as FLINT's _t types do and passes straight to its
  // calls.
  Poly f[1];
  const Ctx* ctx;
  // Init in the constructor and Clear in the destructor tie the FLINT memory to the scope. Copying
  // is deleted because two copies would clear the same polynomial.
  explicit Owned(const Ctx* c) : ctx(c) { Init(f, c); }
  // Delegates first, so f is initialised before ToFlint writes into it.
  Owned(const Ctx* c, const PolyNode* ours) : Owned(c) { ToFlint(f, ours, c); }
  ~Owned() { Clear(f, ctx); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // Builds a new node polynomial from f; f itself stays owned here.
  OwnedPoly Ours() const { return FromFlint(f, ctx); }
};

// Maps a context type to its polynomial type. Only the two specialisations are defined, so any
// other context type fails to compile.
template <class Ctx>
struct PolyFor;
template <>
struct PolyFor<fmpz_mpoly_ctx_struct> {
  using type = fmpz_mpoly_struct;
};
template <>
struct PolyFor<nmod_mpoly_ctx_struct> {
  using type = nmod_mpoly_struct;
};
// Lets callers name only the context: OwnedFor<nmod_mpoly_ctx_struct> is Owned<nmod_mpoly_struct,
// nmod_mpoly_ctx_struct>.
template <class Ctx>
using OwnedFor = Owned<typename PolyFor<Ctx>::type, Ctx>;

}  // namespace zandrel::flint

namespace zandrel {

// A polynomial in x (level 1) and y (level 2), written the way FLINT reads it, in the current
// ground ring.
inline OwnedPoly ParsePoly(const std::string& text) {
  // FLINT variables 0 and 1 are read as x and y, which are levels 1 and 2 of our polynomials.
  const char* names[] = {"x", "y"};
  // Outside word mode the coefficients are integers (fmpz); in word mode they are residues mod
  // Modulus (nmod). Both contexts use lexicographic order.
  if (!WordMode) {
    fmpz_mpoly_ctx_t ctx;
    fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
    OwnedPoly p;
    {
      flint::OwnedFor<fmpz_mpoly_ctx_struct> f(ctx);
      // set_str_pretty returns 0 on success; a parse failure fails the test and reports the text.
      EXPECT_EQ(fmpz_mpoly_set_str_pretty(f.f, text.c_str(), names, ctx), 0) << text;
      p = f.Ours();
    }
    fmpz_mpoly_ctx_clear(ctx);
    return p;
  }
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_ctx_init(ctx, 2, ORD_LEX, Modulus);
  OwnedPoly p;
  {
    flint::OwnedFor<nmod_mpoly_ctx_struct> f(ctx);
    EXPECT_EQ(nmod_mpoly_set_str_pretty(f.f, text.c_str(), names, ctx), 0) << text;
    p = f.Ours();
  }
  nmod_mpoly_ctx_clear(ctx);
  return p;
}

}  // namespace zandrel
