// Our big-integer multiplication, division and gcd against GMP's on the same operands, at 10 to
// 100,000 decimal digits. Each operation has a pair of benchmarks, Ours/... and Gmp/..., with
// the operand size in decimal digits as the argument; the ratio of their times is the figure of
// merit.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "numbers/ring/ground_ring.h"
#include "numbers/integer/number.h"
#include "bench_operand.h"

namespace zandrel {
namespace {

using bench::Operand;

// A Number result reused across iterations, as a variable would be.
struct Result {
  Number n{};
  ~Result() { NumRelease(n); }
};

void OursMul(benchmark::State& state) {
  const Operand a(state.range(0), 1), b(state.range(0), 2);
  Result c;
  for (auto _ : state) {
    NumMul(c.n, a.number(), b.number());
    benchmark::DoNotOptimize(c.n.digits);
  }
}

void GmpMul(benchmark::State& state) {
  const Operand a(state.range(0), 1), b(state.range(0), 2);
  mpz_t c;
  mpz_init(c);
  for (auto _ : state) {
    mpz_mul(c, a.mpz(), b.mpz());
    benchmark::DoNotOptimize(c);
  }
  mpz_clear(c);
}

// Division of a 2n-digit number by an n-digit one.
void OursDivMod(benchmark::State& state) {
  const Operand u(2 * state.range(0), 3), v(state.range(0), 4);
  Result q, r;
  for (auto _ : state) {
    NumDivMod(r.n, q.n, v.number(), u.number());
    benchmark::DoNotOptimize(q.n.digits);
  }
}

void GmpDivMod(benchmark::State& state) {
  const Operand u(2 * state.range(0), 3), v(state.range(0), 4);
  mpz_t q, r;
  mpz_inits(q, r, nullptr);
  for (auto _ : state) {
    mpz_tdiv_qr(q, r, u.mpz(), v.mpz());
    benchmark::DoNotOptimize(q);
  }
  mpz_clears(q, r, nullptr);
}

void OursGcd(benchmark::State& state) {
  const Operand a(state.range(0), 5), b(state.range(0), 6);
  Result g;
  for (auto _ : state) {
    NumGcd(g.n, a.number(), b.number());
    benchmark::DoNotOptimize(g.n.digits);
  }
}

void GmpGcd(benchmark::State& state) {
  const Operand a(state.range(0), 5), b(state.range(0), 6);
  mpz_t g;
  mpz_init(g);
  for (auto _ : state) {
    mpz_gcd(g, a.mpz(), b.mpz());
    benchmark::DoNotOptimize(g);
  }
  mpz_clear(g);
}

// Conversion to decimal (ours against mpz_get_str) joins this list once the conversion exists.

void DecimalSizes(benchmark::internal::Benchmark* benchmark) {
  for (int64_t digits : {10, 100, 1000, 10000, 100000}) benchmark->Arg(digits);
  benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(OursMul)->Name("Ours/Mul")->Apply(DecimalSizes);
BENCHMARK(GmpMul)->Name("Gmp/Mul")->Apply(DecimalSizes);
BENCHMARK(OursDivMod)->Name("Ours/DivMod")->Apply(DecimalSizes);
BENCHMARK(GmpDivMod)->Name("Gmp/DivMod")->Apply(DecimalSizes);
BENCHMARK(OursGcd)->Name("Ours/Gcd")->Apply(DecimalSizes);
BENCHMARK(GmpGcd)->Name("Gmp/Gcd")->Apply(DecimalSizes);

}  // namespace
}  // namespace zandrel

BENCHMARK_MAIN();
