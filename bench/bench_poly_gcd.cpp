// The univariate gcd over Z/1000003 beside FLINT's nmod_poly_gcd, at total degrees (deg a + deg b)
// 2000, 8000, 16000 and 40000: operands a = g u, b = g v of equal degrees with a common factor g
// of a twentieth of their degree, all with uniformly random coefficients. Ours/Gcd is basic_poly_gcd as it chooses at
// the default hgcd_cut (Euclid below a total degree of 7000, the half-gcd method above); Ours/GcdEuclid and
// Ours/GcdHalf force one method (hgcd_cut beyond every degree, or 0). The ratios of the default
// route to FLINT are printed at the end.
#include <benchmark/benchmark.h>
#include <flint/nmod_poly.h>

#include <climits>
#include <cstdint>

#include "bench_ratios.h"
#include "core/settings.h"
#include "numbers/integer/number.h"
#include "poly/poly_gcd.h"
#include "poly/poly_vars.h"
#include "poly_flint_oracle.h"
#include "value/ring_conversion.h"

namespace zandrel {
namespace {

constexpr int32_t kModulus = 1000003;

// The ground ring Z/1000003 with one polynomial variable, set up once.
void EnterRing() {
  static bool entered = false;
  if (entered) return;
  InitNumberConstants();
  SetSettingDefaults();
  AddPolyVar("x", -1);
  ConvertToModularRing(kModulus, nullptr);
  entered = true;
}

struct Flint {
  nmod_poly_t f;
  Flint() { nmod_poly_init(f, kModulus); }
  ~Flint() { nmod_poly_clear(f); }
};

// The operands of a total degree, in FLINT's form and in ours.
struct Operands {
  Flint a, b;
  OwnedPoly ours[2];
  explicit Operands(int64_t total) {
    flint_rand_t state;
    flint_randinit(state);
    const int64_t each = total / 2, common = each / 20;
    Flint g, u, v;
    for (auto [f, degree] : {std::pair{&g, common}, {&u, each - common}, {&v, each - common}}) {
      for (int64_t i = 0; i < degree; ++i) nmod_poly_set_coeff_ui(f->f, i, n_randint(state, kModulus));
      nmod_poly_set_coeff_ui(f->f, degree, 1 + n_randint(state, kModulus - 1));
    }
    nmod_poly_mul(a.f, g.f, u.f);
    nmod_poly_mul(b.f, g.f, v.f);
    flint_randclear(state);
    ours[0] = test::FromFlint(a.f);
    ours[1] = test::FromFlint(b.f);
  }
};

void Ours(benchmark::State& state, int32_t cut) {
  EnterRing();
  const Operands operands(state.range(0));
  hgcd_cut = cut;
  PolyNode* g = nullptr;
  for (auto _ : state) basic_poly_gcd(PolyVarList, true, g, operands.ours[0].get(), operands.ours[1].get());
  GivePoly(g);
  hgcd_cut = 7000;
}

void FlintGcd(benchmark::State& state) {
  const Operands operands(state.range(0));
  Flint g;
  for (auto _ : state) nmod_poly_gcd(g.f, operands.a.f, operands.b.f);
}

void Totals(benchmark::internal::Benchmark* b) {
  for (const int64_t total : {2000, 8000, 16000, 40000}) b->Arg(total);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Ours, default, 7000)->Name("Ours/Gcd")->Apply(Totals);
BENCHMARK_CAPTURE(Ours, euclid, INT32_MAX)->Name("Ours/GcdEuclid")->Apply(Totals);
BENCHMARK_CAPTURE(Ours, half, 0)->Name("Ours/GcdHalf")->Apply(Totals);
BENCHMARK(FlintGcd)->Name("Flint/Gcd")->Apply(Totals);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) { return zandrel::bench::RunWithRatios(argc, argv, "Flint"); }
