// Shared by the gcd and the quoly tests: FLINT's gcd and the few further FLINT calls they need,
// in both rings, and running one check so that an internal error fails it at once.
#pragma once

#include <flint/fmpz_mpoly.h>
#include <flint/nmod_mpoly.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/console.h"
#include "numbers/ring/ground_ring.h"
#include "test_poly_divide_flint.h"

namespace zandrel {

namespace flint {

inline void Gcd(fmpz_mpoly_struct* g, const fmpz_mpoly_struct* a, const fmpz_mpoly_struct* b,
                const fmpz_mpoly_ctx_struct* c) {
  ASSERT_TRUE(fmpz_mpoly_gcd(g, a, b, c));
}
inline void Gcd(nmod_mpoly_struct* g, const nmod_mpoly_struct* a, const nmod_mpoly_struct* b,
                const nmod_mpoly_ctx_struct* c) {
  ASSERT_TRUE(nmod_mpoly_gcd(g, a, b, c));
}
inline bool IsOne(const fmpz_mpoly_struct* f, const fmpz_mpoly_ctx_struct* c) { return fmpz_mpoly_is_one(f, c); }
inline bool IsOne(const nmod_mpoly_struct* f, const nmod_mpoly_ctx_struct* c) { return nmod_mpoly_is_one(f, c); }
inline bool Equal(const fmpz_mpoly_struct* f, const fmpz_mpoly_struct* g, const fmpz_mpoly_ctx_struct* c) {
  return fmpz_mpoly_equal(f, g, c);
}
inline bool Equal(const nmod_mpoly_struct* f, const nmod_mpoly_struct* g, const nmod_mpoly_ctx_struct* c) {
  return nmod_mpoly_equal(f, g, c);
}
// Polynomials written the way FLINT reads them, with the names given (name k is our level k + 1).
inline int Parse(fmpz_mpoly_struct* f, const char* text, const char** names, const fmpz_mpoly_ctx_struct* c) {
  return fmpz_mpoly_set_str_pretty(f, text, names, c);
}
inline int Parse(nmod_mpoly_struct* f, const char* text, const char** names, const nmod_mpoly_ctx_struct* c) {
  return nmod_mpoly_set_str_pretty(f, text, names, c);
}
inline slong Degree(const fmpz_mpoly_struct* f, slong var, const fmpz_mpoly_ctx_struct* c) {
  return fmpz_mpoly_degree_si(f, var, c);
}
inline slong Degree(const nmod_mpoly_struct* f, slong var, const nmod_mpoly_ctx_struct* c) {
  return nmod_mpoly_degree_si(f, var, c);
}
// The coefficient of x_var^e, a polynomial in the other variables.
inline void Coefficient(fmpz_mpoly_struct* r, const fmpz_mpoly_struct* f, slong var, ulong e,
                        const fmpz_mpoly_ctx_struct* c) {
  fmpz_mpoly_get_coeff_vars_ui(r, f, &var, &e, 1, c);
}
inline void Coefficient(nmod_mpoly_struct* r, const nmod_mpoly_struct* f, slong var, ulong e,
                        const nmod_mpoly_ctx_struct* c) {
  nmod_mpoly_get_coeff_vars_ui(r, f, &var, &e, 1, c);
}
// Random coefficients of up to `bits` bits over Z; any residues over Z/p.
inline void Random(fmpz_mpoly_struct* f, flint_rand_t state, slong length, ulong bound, mp_bitcnt_t bits,
                   const fmpz_mpoly_ctx_struct* c) {
  fmpz_mpoly_randtest_bound(f, state, length, bits, bound, c);
}
inline void Random(nmod_mpoly_struct* f, flint_rand_t state, slong length, ulong bound, mp_bitcnt_t,
                   const nmod_mpoly_ctx_struct* c) {
  nmod_mpoly_randtest_bound(f, state, length, bound, c);
}

}  // namespace flint

// The ring of the test, for messages.
inline std::string RingName() { return WordMode ? "Z/" + std::to_string(Modulus) : std::string("Z"); }

// Runs one check. An internal error opens a command level, which reads the console: an empty one
// ends the session at once, so the check fails instead of waiting for input.
template <class Check>
void Guarded(const std::string& label, Check check) {
  TextInput::SetConsoleSource(std::fopen("/dev/null", "rb"));
  EXPECT_NO_THROW(check()) << label;
  TextInput::SetConsoleSource(stdin);
}

}  // namespace zandrel
