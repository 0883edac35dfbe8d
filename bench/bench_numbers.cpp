// Our big-integer operations against GMP's on the same operands, from 100 to 10,000,000 decimal
// digits: products, squares, division (2n by n digits), gcd, extended gcd, a fraction brought
// to lowest terms, square root, and conversion to and from decimal. Each operation has a pair
// of benchmarks, Ours/OP/SIZE and Gmp/OP/SIZE (SIZE in decimal digits); the ratios of their
// times are printed at the end.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numbers/decimal/decimal_io.h"
#include "numbers/integer/number.h"
#include "bench_operand.h"
#include "bench_ratios.h"

namespace zandrel {
namespace {

using bench::Operand;

// A Number result reused across iterations, as a variable would be.
struct Result {
  Number n{};
  ~Result() { NumRelease(n); }
};

// A GMP result reused across iterations.
struct GmpResult {
  mpz_t n;
  GmpResult() { mpz_init(n); }
  ~GmpResult() { mpz_clear(n); }
};

int64_t Digits(const benchmark::State& state) { return state.range(0); }

void OursMul(benchmark::State& state) {
  const Operand a(Digits(state), 1), b(Digits(state), 2);
  Result c;
  for (auto _ : state) NumMul(c.n, a.number(), b.number());
}

void GmpMul(benchmark::State& state) {
  const Operand a(Digits(state), 1), b(Digits(state), 2);
  GmpResult c;
  for (auto _ : state) mpz_mul(c.n, a.mpz(), b.mpz());
}

void OursSquare(benchmark::State& state) {
  const Operand a(Digits(state), 1);
  Result c;
  for (auto _ : state) NumMul(c.n, a.number(), a.number());
}

void GmpSquare(benchmark::State& state) {
  const Operand a(Digits(state), 1);
  GmpResult c;
  for (auto _ : state) mpz_mul(c.n, a.mpz(), a.mpz());
}

void OursDivMod(benchmark::State& state) {
  const Operand u(2 * Digits(state), 3), v(Digits(state), 4);
  Result q, r;
  for (auto _ : state) NumDivMod(r.n, q.n, v.number(), u.number());
}

void GmpDivMod(benchmark::State& state) {
  const Operand u(2 * Digits(state), 3), v(Digits(state), 4);
  GmpResult q, r;
  for (auto _ : state) mpz_tdiv_qr(q.n, r.n, u.mpz(), v.mpz());
}

void OursGcd(benchmark::State& state) {
  const Operand a(Digits(state), 5), b(Digits(state), 6);
  Result g;
  for (auto _ : state) NumGcd(g.n, a.number(), b.number());
}

void GmpGcd(benchmark::State& state) {
  const Operand a(Digits(state), 5), b(Digits(state), 6);
  GmpResult g;
  for (auto _ : state) mpz_gcd(g.n, a.mpz(), b.mpz());
}

void OursGcdExt(benchmark::State& state) {
  const Operand a(Digits(state), 5), b(Digits(state), 6);
  Result g, s, t;
  for (auto _ : state) NumGcdExt(g.n, s.n, t.n, a.number(), b.number());
}

void GmpGcdExt(benchmark::State& state) {
  const Operand a(Digits(state), 5), b(Digits(state), 6);
  GmpResult g, s, t;
  for (auto _ : state) mpz_gcdext(g.n, s.n, t.n, a.mpz(), b.mpz());
}

// y / z in lowest terms: the gcd and the two exact quotients, which the language's "/" on two
// integers computes.
void OursFraction(benchmark::State& state) {
  const Operand y(Digits(state), 7), z(Digits(state), 8);
  Result numerator, denominator, g;
  bool coprime = false;
  for (auto _ : state) NumGcdCofactors(coprime, numerator.n, denominator.n, g.n, y.number(), z.number());
}

void GmpFraction(benchmark::State& state) {
  const Operand y(Digits(state), 7), z(Digits(state), 8);
  GmpResult numerator, denominator, g;
  for (auto _ : state) {
    mpz_gcd(g.n, y.mpz(), z.mpz());
    mpz_divexact(numerator.n, y.mpz(), g.n);
    mpz_divexact(denominator.n, z.mpz(), g.n);
  }
}

void OursSqrt(benchmark::State& state) {
  const Operand a(2 * Digits(state), 9);
  Result root;
  for (auto _ : state) {
    NumCopy(root.n, a.number());
    NumSqrt(root.n);
  }
}

void GmpSqrt(benchmark::State& state) {
  const Operand a(2 * Digits(state), 9);
  GmpResult root;
  for (auto _ : state) mpz_sqrt(root.n, a.mpz());
}

void OursToDecimal(benchmark::State& state) {
  const Operand a(Digits(state), 10);
  Result groups;
  for (auto _ : state) ToDecimal(groups.n, a.number());
}

void GmpToDecimal(benchmark::State& state) {
  const Operand a(Digits(state), 10);
  std::vector<char> text(Digits(state) + 2);
  for (auto _ : state) mpz_get_str(text.data(), 10, a.mpz());
}

std::string DecimalText(const Operand& a) {
  std::string text(mpz_sizeinbase(a.mpz(), 10) + 1, '\0');
  mpz_get_str(text.data(), 10, a.mpz());
  text.resize(text.find('\0'));
  return text;
}

void OursFromDecimal(benchmark::State& state) {
  const std::string text = DecimalText(Operand(Digits(state), 11));
  Result n;
  for (auto _ : state) ReadDecimalDigits(text, n.n);
}

void GmpFromDecimal(benchmark::State& state) {
  const std::string text = DecimalText(Operand(Digits(state), 11));
  GmpResult n;
  for (auto _ : state) mpz_set_str(n.n, text.c_str(), 10);
}

void DecimalSizes(benchmark::internal::Benchmark* benchmark) {
  for (int64_t digits : {100, 1000, 10000, 100000, 1000000, 10000000}) benchmark->Arg(digits);
  benchmark->Unit(benchmark::kMicrosecond);
}

#define ZANDREL_BENCH_PAIR(op)                                   \
  BENCHMARK(Ours##op)->Name("Ours/" #op)->Apply(DecimalSizes); \
  BENCHMARK(Gmp##op)->Name("Gmp/" #op)->Apply(DecimalSizes)

ZANDREL_BENCH_PAIR(Mul);
ZANDREL_BENCH_PAIR(Square);
ZANDREL_BENCH_PAIR(DivMod);
ZANDREL_BENCH_PAIR(Gcd);
ZANDREL_BENCH_PAIR(GcdExt);
ZANDREL_BENCH_PAIR(Fraction);
ZANDREL_BENCH_PAIR(Sqrt);
ZANDREL_BENCH_PAIR(ToDecimal);
ZANDREL_BENCH_PAIR(FromDecimal);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  zandrel::InitNumberConstants();
  return zandrel::bench::RunWithRatios(argc, argv);
}
