// Determinants and inverses beside FLINT's, on the peers' inputs: the determinant of an n x n
// matrix over Z/1000003 (W10, n = 250; nmod_mat_det), of an n x n integer matrix with entries of
// ten decimal digits (W5, n = 100 and 200; fmpz_mat_det), and the inverse of a 100 x 100 matrix of
// those integers (fmpq_mat_inv). Ours run on a word matrix (a timed copy each time, since the
// determinant destroys it) and on tables of values; the ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <cstdint>
#include <vector>

#include "bench_ratios.h"
#include "core/settings.h"
#include "linalg/crt_determinant.h"
#include "linalg/word_elimination.h"
#include "numbers/integer/number.h"
#include "numbers/tables/startup_data.h"
#include "numbers/tables/startup_tables.h"
#include "poly_flint_oracle.h"
#include "test_number_oracle.h"

namespace zandrel {
namespace {

constexpr uint64_t kModulus = 1000003;
constexpr int64_t kTenDigits = 5000000000;  // W5's entries lie in [-5*10^9, 5*10^9]

// The peers' generator: u(k) = (1234567890123456789 k^3 + 987654321 k + 1) mod (2^61 - 1).
uint64_t U(uint64_t k) {
  __extension__ using Wide = unsigned __int128;
  constexpr uint64_t p61 = (uint64_t{1} << 61) - 1;
  const uint64_t cube = static_cast<uint64_t>(Wide(k) * k % p61 * k % p61);
  return static_cast<uint64_t>((Wide(1234567890123456789ULL) * cube + Wide(987654321) * k + 1) % p61);
}
int64_t S(uint64_t k, int64_t bound) { return static_cast<int64_t>(U(k) % uint64_t(2 * bound + 1)) - bound; }

// W10: a[i][j] = u(1000000 + i n + j) mod p, row-major.
std::vector<uint32_t> W10(int64_t n) {
  std::vector<uint32_t> a(static_cast<size_t>(n * n));
  for (int64_t k = 0; k < n * n; ++k) a[k] = static_cast<uint32_t>(U(1000000 + k) % kModulus);
  return a;
}

// W5: a[i][j] = s(500000 + i n + j, 5*10^9).
void W5(fmpz_mat_t m, int64_t n) {
  fmpz_mat_init(m, n, n);
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) fmpz_set_si(fmpz_mat_entry(m, i, j), S(500000 + i * n + j, kTenDigits));
  }
}

// The values of an integer matrix, column-major, and the table that refers to them.
struct IntegerTable {
  std::vector<Value> values;
  std::vector<Quoly*> table;
  explicit IntegerTable(const fmpz_mat_t m) {
    mpz_t z;
    mpz_init(z);
    for (slong j = 0; j < fmpz_mat_ncols(m); ++j) {
      for (slong i = 0; i < fmpz_mat_nrows(m); ++i) {
        fmpz_get_mpz(z, fmpz_mat_entry(m, i, j));
        values.emplace_back(NewNumberValue(test::NumberFromMpz(z)));
        table.push_back(values.back().get());
      }
    }
    mpz_clear(z);
  }
};

void OursDetResidues(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::vector<uint32_t> a = W10(n);
  std::vector<uint32_t> work(a.size());
  const WordRing ring = ResidueWordRing(kModulus);
  for (auto _ : state) {
    work = a;
    benchmark::DoNotOptimize(WordDeterminant(ring, work.data(), n));
  }
}

void FlintDetResidues(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::vector<uint32_t> a = W10(n);
  nmod_mat_t m;
  nmod_mat_init(m, n, n, kModulus);
  for (int64_t k = 0; k < n * n; ++k) nmod_mat_entry(m, k / n, k % n) = a[k];
  for (auto _ : state) benchmark::DoNotOptimize(nmod_mat_det(m));
  nmod_mat_clear(m);
}

void OursDetIntegers(benchmark::State& state) {
  fmpz_mat_t m;
  W5(m, state.range(0));
  const IntegerTable t(m);
  for (auto _ : state) benchmark::DoNotOptimize(IntegerDeterminant(t.table.data(), state.range(0)));
  const std::optional<NumberRecord> det = IntegerDeterminant(t.table.data(), state.range(0));
  // The peers' check: the determinant modulo 10^9 + 7 equals FLINT's.
  fmpz_t expected, ours;
  fmpz_init(expected);
  fmpz_init(ours);
  fmpz_mat_det(expected, m);
  mpz_t z;
  mpz_init(z);
  test::ToMpz(z, **det);
  fmpz_set_mpz(ours, z);
  mpz_clear(z);
  if (!fmpz_equal(ours, expected)) state.SkipWithError("the determinant differs from FLINT's");
  state.counters["mod 1e9+7"] = static_cast<double>(fmpz_fdiv_ui(ours, 1000000007));
  fmpz_clear(expected);
  fmpz_clear(ours);
  fmpz_mat_clear(m);
}

void FlintDetIntegers(benchmark::State& state) {
  fmpz_mat_t m;
  W5(m, state.range(0));
  fmpz_t det;
  fmpz_init(det);
  for (auto _ : state) fmpz_mat_det(det, m);
  fmpz_clear(det);
  fmpz_mat_clear(m);
}

void OursInverseIntegers(benchmark::State& state) {
  const int64_t n = state.range(0);
  fmpz_mat_t m;
  W5(m, n);
  const IntegerTable t(m);
  const std::optional<NumberRecord> det = IntegerDeterminant(t.table.data(), n);
  std::vector<Quoly*> output(static_cast<size_t>(n * n), nullptr);
  for (auto _ : state) {
    AdjointByCrt(t.table.data(), n, **det, true, output.data());
    state.PauseTiming();
    for (Quoly*& q : output) GiveQuoly(q);
    state.ResumeTiming();
  }
  fmpz_mat_clear(m);
}

void FlintInverseIntegers(benchmark::State& state) {
  fmpz_mat_t m;
  W5(m, state.range(0));
  fmpq_mat_t a, inverse;
  fmpq_mat_init(a, state.range(0), state.range(0));
  fmpq_mat_init(inverse, state.range(0), state.range(0));
  fmpq_mat_set_fmpz_mat(a, m);
  for (auto _ : state) fmpq_mat_inv(inverse, a);
  fmpq_mat_clear(a);
  fmpq_mat_clear(inverse);
  fmpz_mat_clear(m);
}

BENCHMARK(OursDetResidues)->Name("Ours/DetZp")->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintDetResidues)->Name("Flint/DetZp")->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(OursDetIntegers)->Name("Ours/DetZ10digits")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintDetIntegers)->Name("Flint/DetZ10digits")->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(OursInverseIntegers)->Name("Ours/InverseZ10digits")->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(FlintInverseIntegers)->Name("Flint/InverseZ10digits")->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandrel

int main(int argc, char** argv) {
  zandrel::InitNumberConstants();
  zandrel::SetSettingDefaults();
  zandrel::ReadStartupData();
  zandrel::BuildPrimeTables();
  return zandrel::bench::RunWithRatios(argc, argv, "Flint");
}
