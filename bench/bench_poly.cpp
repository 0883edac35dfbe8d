// Our packed polynomial products against FLINT's on the same operands: the W11 products
// f * (f + 1) for f = (1 + x + y + z)^30 and f = (1 + x + y + z + w)^20 over Z (and the same
// modulo 92000099), a sparse product, and dense univariate products over Z/92000099 and over Z
// with 20-digit coefficients; and the W11 powers f themselves, by the packed power. Each has a pair Ours/OP/SIZE and Flint/OP/SIZE; the ratios of their
// times are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "numbers/ring/ground_ring.h"
#include "poly/poly_mul_packed.h"
#include "poly/poly_pow_packed.h"
#include "bench_ratios.h"
#include "poly_flint_oracle.h"

namespace zandrel {
namespace {

constexpr uint64_t kPrime = 92000099;

// Clears WordMode, ModularRing and FiniteField and sets Modulus to -1 for the integer benchmarks.
// It has no destructor, so the globals stay as set after the benchmark ends.
struct RationalMode {
  RationalMode() {
    WordMode = ModularRing = FiniteField = false;
    Modulus = -1;
  }
};

// Sets WordMode and ModularRing and makes Modulus kPrime for one benchmark. Each Ours benchmark
// constructs it first, so the globals are set before its operands are converted. The destructor
// resets WordMode, ModularRing and Modulus.
struct ModularMode {
  ModularMode() {
    WordMode = ModularRing = true;
    FiniteField = false;
    Modulus = static_cast<int32_t>(kPrime);
  }
  ~ModularMode() {
    WordMode = ModularRing = false;
    Modulus = -1;
  }
};

// Times PackedPolyMult(out, a, b), the result of one iteration given back by the next.
void TimeOurs(benchmark::State& state, const PolyNode* a, const PolyNode* b) {
  // The same out is passed to every call, so each call receives the previous iteration's result to
  // give back.
  PolyNode* out = nullptr;
  for (auto _ : state) {
    // A false return means the packed product declined these operands. The benchmark is marked as
    // failed and the loop stops, so no time is reported for it.
    if (!PackedPolyMult(out, a, b)) {
      state.SkipWithError("declined");
      break;
    }
  }
  // Releases the result of the last completed iteration.
  GivePoly(out);
}

// ---- W11: f = (1 + x_1 + ... + x_n)^e, g = f + 1 -------------------------------------------------

int W11Exponent(int vars) { return vars == 3 ? 30 : 20; }

// Builds f = (1 + x_1 + ... + x_n)^e over Z in lex order, with g = f + 1; h only receives FLINT's
// product.
struct W11Integer {
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_t f, g, h;
  explicit W11Integer(int vars) {
    fmpz_mpoly_ctx_init(ctx, vars, ORD_LEX);
    fmpz_mpoly_init(f, ctx);
    fmpz_mpoly_init(g, ctx);
    fmpz_mpoly_init(h, ctx);
    fmpz_mpoly_one(f, ctx);
    // g serves as scratch for each generator before it is finally set to f + 1.
    for (int v = 0; v < vars; ++v) {
      fmpz_mpoly_gen(g, v, ctx);
      fmpz_mpoly_add(f, f, g, ctx);
    }
    // The exponent is 30 for three variables and 20 otherwise; for example, vars = 4 gives (1 + x
    // + y + z + w)^20.
    fmpz_mpoly_pow_ui(f, f, W11Exponent(vars), ctx);
    fmpz_mpoly_add_ui(g, f, 1, ctx);
  }
  ~W11Integer() {
    fmpz_mpoly_clear(f, ctx);
    fmpz_mpoly_clear(g, ctx);
    fmpz_mpoly_clear(h, ctx);
    fmpz_mpoly_ctx_clear(ctx);
  }
};

// The same f and g as W11Integer, with coefficients reduced modulo kPrime.
struct W11Residue {
  nmod_mpoly_ctx_t ctx;
  nmod_mpoly_t f, g, h;
  explicit W11Residue(int vars) {
    nmod_mpoly_ctx_init(ctx, vars, ORD_LEX, kPrime);
    nmod_mpoly_init(f, ctx);
    nmod_mpoly_init(g, ctx);
    nmod_mpoly_init(h, ctx);
    nmod_mpoly_one(f, ctx);
    for (int v = 0; v < vars; ++v) {
      nmod_mpoly_gen(g, v, ctx);
      nmod_mpoly_add(f, f, g, ctx);
    }
    nmod_mpoly_pow_ui(f, f, W11Exponent(vars), ctx);
    nmod_mpoly_add_ui(g, f, 1, ctx);
  }
  ~W11Residue() {
    nmod_mpoly_clear(f, ctx);
    nmod_mpoly_clear(g, ctx);
    nmod_mpoly_clear(h, ctx);
    nmod_mpoly_ctx_clear(ctx);
  }
};

void OursW11(benchmark::State& state) {
  RationalMode mode;
  W11Integer w(static_cast<int>(state.range(0)));
  // Both sides multiply the very polynomials FLINT built, converted once outside the timed loop.
  const OwnedPoly f = test::FromFlint(w.f, w.ctx), g = test::FromFlint(w.g, w.ctx);
  TimeOurs(state, f.get(), g.get());
}

void FlintW11(benchmark::State& state) {
  W11Integer w(static_cast<int>(state.range(0)));
  for (auto _ : state) fmpz_mpoly_mul(w.h, w.f, w.g, w.ctx);
}

void OursW11Mod(benchmark::State& state) {
  ModularMode mode;
  W11Residue w(static_cast<int>(state.range(0)));
  const OwnedPoly f = test::FromFlint(w.f, w.ctx), g = test::FromFlint(w.g, w.ctx);
  TimeOurs(state, f.get(), g.get());
}

void FlintW11Mod(benchmark::State& state) {
  W11Residue w(static_cast<int>(state.range(0)));
  for (auto _ : state) nmod_mpoly_mul(w.h, w.f, w.g, w.ctx);
}

// The W11 powers themselves: (1 + x_1 + ... + x_n)^e.
struct W11Base {
  // power first holds each generator while base is summed, then FLINT's timed power is written
  // into it.
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_t base, power;
  explicit W11Base(int vars) {
    fmpz_mpoly_ctx_init(ctx, vars, ORD_LEX);
    fmpz_mpoly_init(base, ctx);
    fmpz_mpoly_init(power, ctx);
    fmpz_mpoly_one(base, ctx);
    for (int v = 0; v < vars; ++v) {
      fmpz_mpoly_gen(power, v, ctx);
      fmpz_mpoly_add(base, base, power, ctx);
    }
  }
  ~W11Base() {
    fmpz_mpoly_clear(base, ctx);
    fmpz_mpoly_clear(power, ctx);
    fmpz_mpoly_ctx_clear(ctx);
  }
};

void OursW11Pow(benchmark::State& state) {
  RationalMode mode;
  const int vars = static_cast<int>(state.range(0));
  W11Base w(vars);
  const OwnedPoly base = test::FromFlint(w.base, w.ctx);
  PolyNode* out = nullptr;
  for (auto _ : state) {
    // Uses the same exponent as the W11 products, so the result equals their f.
    if (!PackedPolyPower(out, base.get(), W11Exponent(vars))) {
      state.SkipWithError("declined");
      break;
    }
  }
  GivePoly(out);
}

void FlintW11Pow(benchmark::State& state) {
  const int vars = static_cast<int>(state.range(0));
  W11Base w(vars);
  for (auto _ : state) fmpz_mpoly_pow_ui(w.power, w.base, W11Exponent(vars), w.ctx);
}

// ---- A sparse product: three variables, exponents up to 1000, small coefficients --------------------

struct SparseInteger {
  fmpz_mpoly_ctx_t ctx;
  fmpz_mpoly_t a, b, h;
  explicit SparseInteger(int64_t terms) {
    fmpz_mpoly_ctx_init(ctx, 3, ORD_LEX);
    fmpz_mpoly_init(a, ctx);
    fmpz_mpoly_init(b, ctx);
    fmpz_mpoly_init(h, ctx);
    // The fixed seed gives Ours and Flint identical operands. a and b come from consecutive draws
    // of one generator, so they differ from each other.
    std::mt19937_64 random(11);
    for (fmpz_mpoly_struct* p : {a, b}) {
      for (int64_t t = 0; t < terms; ++t) {
        // Each exponent lies in 0..999.
        ulong e[3] = {random() % 1000, random() % 1000, random() % 1000};
        // Coefficients lie in [-1000, 1000], so zero can be drawn.
        fmpz_mpoly_push_term_si_ui(p, static_cast<slong>(random() % 2001) - 1000, e, ctx);
      }
      // Sorting and combining merge terms that drew the same exponent vector, so a polynomial can
      // end with fewer than `terms` terms.
      fmpz_mpoly_sort_terms(p, ctx);
      fmpz_mpoly_combine_like_terms(p, ctx);
    }
  }
  ~SparseInteger() {
    fmpz_mpoly_clear(a, ctx);
    fmpz_mpoly_clear(b, ctx);
    fmpz_mpoly_clear(h, ctx);
    fmpz_mpoly_ctx_clear(ctx);
  }
};

void OursSparse(benchmark::State& state) {
  RationalMode mode;
  SparseInteger s(state.range(0));
  const OwnedPoly a = test::FromFlint(s.a, s.ctx), b = test::FromFlint(s.b, s.ctx);
  TimeOurs(state, a.get(), b.get());
}

void FlintSparse(benchmark::State& state) {
  SparseInteger s(state.range(0));
  for (auto _ : state) fmpz_mpoly_mul(s.h, s.a, s.b, s.ctx);
}

// ---- Dense univariate products ---------------------------------------------------------------------

struct UnivariateResidue {
  nmod_poly_t a, b, h;
  explicit UnivariateResidue(int64_t degree) {
    nmod_poly_init(a, kPrime);
    nmod_poly_init(b, kPrime);
    nmod_poly_init(h, kPrime);
    // The seed is fixed, so the residue operands are the same for both sides.
    std::mt19937_64 random(12);
    for (nmod_poly_struct* p : {a, b}) {
      // Coefficients lie in [1, kPrime - 1], so none is zero and each operand has exactly `degree`
      // + 1 terms.
      for (int64_t i = 0; i <= degree; ++i) nmod_poly_set_coeff_ui(p, i, 1 + random() % (kPrime - 1));
    }
  }
  ~UnivariateResidue() {
    nmod_poly_clear(a);
    nmod_poly_clear(b);
    nmod_poly_clear(h);
  }
};

void OursUniMod(benchmark::State& state) {
  ModularMode mode;
  UnivariateResidue u(state.range(0));
  const OwnedPoly a = test::FromFlint(u.a), b = test::FromFlint(u.b);
  TimeOurs(state, a.get(), b.get());
}

void FlintUniMod(benchmark::State& state) {
  UnivariateResidue u(state.range(0));
  for (auto _ : state) nmod_poly_mul(u.h, u.a, u.b);
}

// Signed coefficients of 20 decimal digits.
struct UnivariateInteger {
  fmpz_poly_t a, b, h;
  explicit UnivariateInteger(int64_t degree) {
    fmpz_poly_init(a);
    fmpz_poly_init(b);
    fmpz_poly_init(h);
    std::mt19937_64 random(13);
    // A coefficient is a leading digit 1..9 times 10^19 plus a remainder below 10^19, so its
    // magnitude lies in [10^19, 10^20 - 1]. For example, a leading digit 3 and a remainder 5 give
    // 30000000000000000005.
    fmpz_t c, tenTo19;
    fmpz_init(c);
    fmpz_init(tenTo19);
    // 10^19 still fits in an unsigned 64-bit value.
    fmpz_set_ui(tenTo19, 10000000000000000000u);
    for (fmpz_poly_struct* p : {a, b}) {
      for (int64_t i = 0; i <= degree; ++i) {
        fmpz_set_ui(c, random() % 9 + 1);
        fmpz_mul(c, c, tenTo19);
        fmpz_add_ui(c, c, random() % 10000000000000000000u);
        // One further draw picks the sign, about half of the coefficients becoming negative.
        if (random() % 2) fmpz_neg(c, c);
        fmpz_poly_set_coeff_fmpz(p, i, c);
      }
    }
    fmpz_clear(c);
    fmpz_clear(tenTo19);
  }
  ~UnivariateInteger() {
    fmpz_poly_clear(a);
    fmpz_poly_clear(b);
    fmpz_poly_clear(h);
  }
};

void OursUniZ(benchmark::State& state) {
  RationalMode mode;
  UnivariateInteger u(state.range(0));
  const OwnedPoly a = test::FromFlint(u.a), b = test::FromFlint(u.b);
  TimeOurs(state, a.get(), b.get());
}

void FlintUniZ(benchmark::State& state) {
  UnivariateInteger u(state.range(0));
  for (auto _ : state) fmpz_poly_mul(u.h, u.a, u.b);
}

// Registers Ours/op and Flint/op with the same chain of Arg calls pasted from __VA_ARGS__ and the
// same millisecond unit, so the two runs of each size carry matching names apart from the prefix.
#define ZANDREL_BENCH_PAIR(op, ...)                                              \
  BENCHMARK(Ours##op)->Name("Ours/" #op)->__VA_ARGS__->Unit(benchmark::kMillisecond); \
  BENCHMARK(Flint##op)->Name("Flint/" #op)->__VA_ARGS__->Unit(benchmark::kMillisecond)

ZANDREL_BENCH_PAIR(W11, Arg(3)->Arg(4));
ZANDREL_BENCH_PAIR(W11Mod, Arg(3)->Arg(4));
ZANDREL_BENCH_PAIR(W11Pow, Arg(3)->Arg(4));
ZANDREL_BENCH_PAIR(Sparse, Arg(2000));
ZANDREL_BENCH_PAIR(UniMod, Arg(1000)->Arg(20000));
ZANDREL_BENCH_PAIR(UniZ, Arg(1000)->Arg(10000));

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  // The number constants are set up once, before any benchmark runs. "Flint" matches the prefix of
  // the peer benchmarks' names.
  zandrel::InitNumberConstants();
  return zandrel::bench::RunWithRatios(argc, argv, "Flint");
}
