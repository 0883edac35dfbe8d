// Dense matrix products beside FLINT's: 250 x 250 over Z/1000003 (nmod_mat_mul), 250 x 250 over Z
// with entries of ten decimal digits and both signs (fmpz_mat_mul), and the power A^100 of a
// 100 x 100 matrix over Z/1000003 (nmod_mat_pow). Our operands are tables of values as the array
// expressions hand them over; a timed product includes reading the entries and making the values
// of the result, and the result is given back outside the timing. The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <cstdint>
#include <vector>

#include "bench_ratios.h"
#include "core/settings.h"
#include "linalg/matrix_product.h"
#include "memory/pools.h"
#include "numbers/integer/number.h"
#include "numbers/ring/ground_ring.h"
#include "poly_flint_oracle.h"
#include "value/ring_conversion.h"

namespace zandrel {
namespace {

constexpr int32_t kModulus = 1000003;
constexpr int64_t kTenDigits = 9999999999;

// The ground ring of a benchmark: Z/modulus, or the rationals for modulus 0.
void UseRing(int32_t modulus) {
  static bool started = false;
  if (!started) {
    InitNumberConstants();
    SetSettingDefaults();
    started = true;
  }
  if (modulus == 0 && WordMode) ConvertToRationalRing(nullptr);
  if (modulus != 0 && !WordMode) ConvertToModularRing(modulus, nullptr);
}

// A dense operand holding values it does not own, in a work array of its own.
struct Operand {
  std::vector<Value> values;
  ArrayOperand op;
  int64_t rows;
  Operand(std::vector<Value> v, int64_t n) : values(std::move(v)), rows(n) {
    op.workArray = BorrowWorkArray();
    Refer();
  }
  // Points the table at the values again (a product replaces the table's contents).
  void Refer() {
    op.ReleaseElements();
    op.rows = rows;
    op.elementCount = static_cast<int64_t>(values.size());
    op.table = WorkArray(op.workArray);
    for (size_t k = 0; k < values.size(); ++k) op.table[k] = values[k].get();
  }
};

std::vector<Value> ResidueValues(const nmod_mat_t m) {
  std::vector<Value> values;
  for (slong j = 0; j < nmod_mat_ncols(m); ++j) {
    for (slong i = 0; i < nmod_mat_nrows(m); ++i) values.push_back(RingIntegerValue(nmod_mat_entry(m, i, j)));
  }
  return values;
}

std::vector<Value> IntegerValues(const fmpz_mat_t m) {
  std::vector<Value> values;
  mpz_t z;
  mpz_init(z);
  for (slong j = 0; j < fmpz_mat_ncols(m); ++j) {
    for (slong i = 0; i < fmpz_mat_nrows(m); ++i) {
      fmpz_get_mpz(z, fmpz_mat_entry(m, i, j));
      values.emplace_back(NewNumberValue(test::NumberFromMpz(z)));
    }
  }
  mpz_clear(z);
  return values;
}

struct Residues {
  nmod_mat_t a, b, c;
  explicit Residues(slong n) {
    flint_rand_t state;
    flint_randinit(state);
    for (nmod_mat_struct* m : {a, b, c}) nmod_mat_init(m, n, n, kModulus);
    nmod_mat_randfull(a, state);
    nmod_mat_randfull(b, state);
    flint_randclear(state);
  }
  ~Residues() {
    for (nmod_mat_struct* m : {a, b, c}) nmod_mat_clear(m);
  }
};

struct Integers {
  fmpz_mat_t a, b, c;
  explicit Integers(slong n) {
    flint_rand_t state;
    flint_randinit(state);
    for (fmpz_mat_struct* m : {a, b, c}) fmpz_mat_init(m, n, n);
    for (fmpz_mat_struct* m : {a, b}) {
      for (slong i = 0; i < n; ++i) {
        for (slong j = 0; j < n; ++j) {
          const int64_t v = static_cast<int64_t>(n_randint(state, 2 * kTenDigits + 1)) - kTenDigits;
          fmpz_set_si(fmpz_mat_entry(m, i, j), v);
        }
      }
    }
    flint_randclear(state);
  }
  ~Integers() {
    for (fmpz_mat_struct* m : {a, b, c}) fmpz_mat_clear(m);
  }
};

// Times left := left * right (or left := left^power), giving the result back untimed.
template <class Step>
void TimeProducts(benchmark::State& state, Operand& left, Step step) {
  for (auto _ : state) {
    step();
    state.PauseTiming();
    left.Refer();
    state.ResumeTiming();
  }
}

void OursMulResidues(benchmark::State& state) {
  UseRing(kModulus);
  const Residues m(state.range(0));
  Operand left(ResidueValues(m.a), state.range(0)), right(ResidueValues(m.b), state.range(0));
  TimeProducts(state, left, [&] { MatrixProduct(left.op, right.op); });
  ReleaseAllWorkArrays();
}

void FlintMulResidues(benchmark::State& state) {
  Residues m(state.range(0));
  for (auto _ : state) nmod_mat_mul(m.c, m.a, m.b);
}

void OursMulIntegers(benchmark::State& state) {
  UseRing(0);
  const Integers m(state.range(0));
  Operand left(IntegerValues(m.a), state.range(0)), right(IntegerValues(m.b), state.range(0));
  TimeProducts(state, left, [&] { MatrixProduct(left.op, right.op); });
  ReleaseAllWorkArrays();
}

void FlintMulIntegers(benchmark::State& state) {
  Integers m(state.range(0));
  for (auto _ : state) fmpz_mat_mul(m.c, m.a, m.b);
}

constexpr int64_t kPower = 100;

void OursPowerResidues(benchmark::State& state) {
  UseRing(kModulus);
  const Residues m(state.range(0));
  Operand a(ResidueValues(m.a), state.range(0));
  TimeProducts(state, a, [&] { MatrixPower(a.op, kPower); });
  ReleaseAllWorkArrays();
}

void FlintPowerResidues(benchmark::State& state) {
  Residues m(state.range(0));
  for (auto _ : state) nmod_mat_pow(m.c, m.a, kPower);
}

BENCHMARK(OursMulResidues)->Name("Ours/MulZp")->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintMulResidues)->Name("Flint/MulZp")->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(OursMulIntegers)->Name("Ours/MulZ10digits")->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintMulIntegers)->Name("Flint/MulZ10digits")->Arg(250)->Unit(benchmark::kMillisecond);
BENCHMARK(OursPowerResidues)->Name("Ours/Pow100Zp")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintPowerResidues)->Name("Flint/Pow100Zp")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) { return zandrel::bench::RunWithRatios(argc, argv, "Flint"); }
