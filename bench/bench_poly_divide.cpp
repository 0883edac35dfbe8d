// Univariate division with remainder over Z/92000099 beside FLINT's nmod_poly_divrem, on dense
// random operands: a dividend of degree 2000 or 10000 by a divisor of half its degree (the
// recursive kernel of the divide-and-conquer division), and by one of a tenth (the driver, which
// takes a long dividend piece by piece); long division alone at degree 2000 for comparison. The
// ratios of the times are printed at the end.
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>

#include <cstdint>

#include "bench_ratios.h"
#include "bench_ring.h"
#include "core/settings.h"
#include "numbers/integer/number.h"
#include "poly/poly_divide.h"
#include "poly/poly_vars.h"
#include "poly/term_list.h"
#include "value/ring_conversion.h"

namespace zandrel {
namespace {

constexpr int32_t kModulus = 92000099;

void EnterRing() { bench::EnterModularRing(kModulus); }

// A dense random polynomial of the given degree, in FLINT's form and in ours.
struct Operand {
  nmod_poly_t flint;
  OwnedPoly ours;
  Operand(int64_t degree, flint_rand_t state) {
    nmod_poly_init(flint, kModulus);
    nmod_poly_randtest(flint, state, degree + 1);
    nmod_poly_set_coeff_ui(flint, degree, 1 + n_randint(state, kModulus - 1));
    TermList list;
    for (int64_t i = degree; i >= 0; --i) {
      const ulong c = nmod_poly_get_coeff_ui(flint, i);
      if (c == 0) continue;
      NumberRecord n = NewNumberRecord();
      n->word = static_cast<int32_t>(c);
      list.AppendCoefficient(ConstantPoly(std::move(n)).release(), static_cast<int32_t>(i));
    }
    ours.reset(list.Finish());
  }
  ~Operand() { nmod_poly_clear(flint); }
};

struct RandomState {
  flint_rand_t state;
  RandomState() { flint_randinit(state); }
  ~RandomState() { flint_randclear(state); }
};

// A dividend of the given degree and a divisor of that degree over `ratio`.
struct Operands {
  RandomState random;
  Operand n, m;
  Operands(int64_t degree, int64_t ratio) : n(degree, random.state), m(degree / ratio, random.state) {}
};

void Ours(benchmark::State& state, int64_t ratio, bool fast) {
  EnterRing();
  const Operands operands(state.range(0), ratio);
  PolyNode *rem = nullptr, *quo = nullptr;
  for (auto _ : state) UniDivRem(fast, rem, quo, operands.m.ours.get(), operands.n.ours.get());
  GivePoly(rem);
  GivePoly(quo);
}

void Flint(benchmark::State& state, int64_t ratio) {
  const Operands operands(state.range(0), ratio);
  nmod_poly_t q, r;
  nmod_poly_init(q, kModulus);
  nmod_poly_init(r, kModulus);
  for (auto _ : state) nmod_poly_divrem(q, r, operands.n.flint, operands.m.flint);
  nmod_poly_clear(q);
  nmod_poly_clear(r);
}

BENCHMARK_CAPTURE(Ours, half, 2, true)->Name("Ours/DivRem_half")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Flint, half, 2)->Name("Flint/DivRem_half")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, tenth, 10, true)
    ->Name("Ours/DivRem_tenth")
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Flint, tenth, 10)->Name("Flint/DivRem_tenth")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, long_division, 2, false)
    ->Name("Ours/LongDivision_half")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) { return zandrel::bench::RunWithRatios(argc, argv, "Flint"); }
