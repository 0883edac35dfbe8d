// Arithmetic modulo a polynomial over Z/92000099 beside FLINT's: products of degree 1000 and 10000
// (nmod_poly_mul), the remainder of degree 2000 by degree 1000 (nmod_poly_rem; ours with the
// modulus prepared once, as a power or a factorisation uses it), and x^(10^100) modulo f of degree
// 1000 (nmod_poly_powmod_x_fmpz_preinv, whose inverse is prepared once too), and a^(10^100) modulo
// the same f (nmod_poly_powmod_fmpz_binexp_preinv). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <flint/fmpz.h>
#include <flint/nmod_poly.h>
#include <gmp.h>

#include <cstdint>
#include <string>

#include "bench_ratios.h"
#include "poly/dense_modular.h"

namespace zandrel {
namespace {

constexpr uint32_t kPrime = 92000099;

// A random polynomial over Z/kPrime of degree n with the top coefficient 1, in both representations.
struct Random {
  nmod_poly_t flint;
  DensePoly dense;
  Random(slong n, ulong seed) {
    flint_rand_t state;
    flint_randinit(state);
    flint_randseed(state, seed, seed + 1);
    nmod_poly_init(flint, kPrime);
    nmod_poly_randtest(flint, state, n + 1);
    nmod_poly_set_coeff_ui(flint, n, 1);
    flint_randclear(state);
    dense.assign(flint->coeffs, flint->coeffs + flint->length);
  }
  ~Random() { nmod_poly_clear(flint); }
};

void OursProduct(benchmark::State& state) {
  const Random a(state.range(0), 1), b(state.range(0), 2);
  DensePoly out;
  for (auto _ : state) DenseModularProduct(kPrime, out, a.dense, b.dense);
}

void FlintProduct(benchmark::State& state) {
  const Random a(state.range(0), 1), b(state.range(0), 2);
  nmod_poly_t out;
  nmod_poly_init(out, kPrime);
  for (auto _ : state) nmod_poly_mul(out, a.flint, b.flint);
  nmod_poly_clear(out);
}

void OursRemainder(benchmark::State& state) {
  const Random a(2 * state.range(0), 1), f(state.range(0), 2);
  DenseModulus modulus(kPrime, f.dense);
  DensePoly r;
  for (auto _ : state) {
    r = a.dense;
    modulus.Reduce(r);
  }
}

void FlintRemainder(benchmark::State& state) {
  const Random a(2 * state.range(0), 1), f(state.range(0), 2);
  nmod_poly_t r;
  nmod_poly_init(r, kPrime);
  for (auto _ : state) nmod_poly_rem(r, a.flint, f.flint);
  nmod_poly_clear(r);
}

const std::string kGoogol = "1" + std::string(100, '0');

void OursPowerOfX(benchmark::State& state) {
  const Random f(state.range(0), 3);
  DenseModulus modulus(kPrime, f.dense);
  mpz_t e;
  mpz_init_set_str(e, kGoogol.c_str(), 10);
  for (auto _ : state) benchmark::DoNotOptimize(modulus.PowXMod(e));
  mpz_clear(e);
}

// FLINT's side of a power modulo f: the inverse of reversed f prepared once, the exponent 10^100.
struct FlintPowerSetup {
  nmod_poly_t r, reversed, inverse;
  fmpz_t e;
  explicit FlintPowerSetup(const nmod_poly_t f) {
    for (nmod_poly_struct* p : {r, reversed, inverse}) nmod_poly_init(p, kPrime);
    nmod_poly_reverse(reversed, f, f->length);
    nmod_poly_inv_series(inverse, reversed, f->length);
    fmpz_init(e);
    fmpz_set_str(e, kGoogol.c_str(), 10);
  }
  ~FlintPowerSetup() {
    fmpz_clear(e);
    for (nmod_poly_struct* p : {r, reversed, inverse}) nmod_poly_clear(p);
  }
};

void FlintPowerOfX(benchmark::State& state) {
  const Random f(state.range(0), 3);
  FlintPowerSetup s(f.flint);
  for (auto _ : state) nmod_poly_powmod_x_fmpz_preinv(s.r, s.e, f.flint, s.inverse);
}

// a^(10^100) modulo f for a random a of degree deg f - 1: the step of an equal-degree splitting.
void OursPower(benchmark::State& state) {
  const Random f(state.range(0), 3), a(state.range(0) - 1, 4);
  DenseModulus modulus(kPrime, f.dense);
  mpz_t e;
  mpz_init_set_str(e, kGoogol.c_str(), 10);
  for (auto _ : state) benchmark::DoNotOptimize(modulus.PowMod(a.dense, e));
  mpz_clear(e);
}

void FlintPower(benchmark::State& state) {
  const Random f(state.range(0), 3), a(state.range(0) - 1, 4);
  FlintPowerSetup s(f.flint);
  for (auto _ : state) nmod_poly_powmod_fmpz_binexp_preinv(s.r, a.flint, s.e, f.flint, s.inverse);
}

BENCHMARK(OursProduct)->Name("Ours/Mul")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlintProduct)->Name("Flint/Mul")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursRemainder)->Name("Ours/Rem2nByN")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlintRemainder)->Name("Flint/Rem2nByN")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursPowerOfX)->Name("Ours/XPowGoogolMod")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintPowerOfX)->Name("Flint/XPowGoogolMod")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPower)->Name("Ours/PowGoogolMod")->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintPower)->Name("Flint/PowGoogolMod")->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) { return zandrel::bench::RunWithRatios(argc, argv, "Flint"); }
