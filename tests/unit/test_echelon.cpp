// Reduced row echelon forms and fraction-free LU factorisations of random matrices of every rank,
// against FLINT: the forms against its rref over Z/p and Q, the ranks against its ranks, and the
// identities T * A = R, T * T^-1 = I and P * A * Q = L * D^-1 * U checked with its products, over
// prime and composite moduli and over Z.
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <string>
#include <vector>

#include "linalg/echelon.h"
#include "test_poly_gcd_oracle.h"
#include "test_poly_oracle.h"

namespace zandrel {
namespace {

// A column-major table of values, nil where nothing was stored yet.
struct Table {
  // Entries are stored column-major: entry (i, j) sits at i + j * rows. Every slot starts as
  // nullptr until the routine under test or a From helper fills it.
  int64_t rows, columns;
  std::vector<Quoly*> entries;
  Table(int64_t r, int64_t c) : rows(r), columns(c), entries(static_cast<size_t>(r * c), nullptr) {}
  // Gives back every stored entry when the table leaves scope. This includes the early continue
  // taken after a refused elimination.
  ~Table() {
    for (Quoly*& q : entries) {
      if (q != nullptr) GiveQuoly(q);
    }
  }
  // Copying is deleted because the destructor gives back each pointer, so a copy would give the
  // same entries back twice.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // Returns a reference to the stored pointer. For example, in a 4 x 6 table, entry (1, 2) is slot
  // 1 + 2 * 4 = 9.
  Quoly* const& At(int64_t i, int64_t j) const { return entries[static_cast<size_t>(i + j * rows)]; }
  // The raw column-major array is what ReducedRowEchelon and FractionFreeLU read and overwrite in
  // place.
  Quoly** Data() { return entries.data(); }
};

// ---- Z/m ---------------------------------------------------------------------------------------

void FromNmod(Table& t, const nmod_mat_t m) {
  for (int64_t i = 0; i < t.rows; ++i) {
    // Each residue becomes a ring integer, and release passes its ownership to the table.
    for (int64_t j = 0; j < t.columns; ++j) t.entries[i + j * t.rows] = RingIntegerValue(nmod_mat_entry(m, i, j)).release();
  }
}

void ToNmod(nmod_mat_t out, const Table& t, mp_limb_t m) {
  // Initialises out here, so every caller must clear it.
  nmod_mat_init(out, t.rows, t.columns, m);
  for (int64_t i = 0; i < t.rows; ++i) {
    for (int64_t j = 0; j < t.columns; ++j) {
      // Only the single word of each entry's numerator is read. The double remainder maps a
      // negative word into [0, m), because % keeps the sign of the dividend. For example, w = -3
      // and m = 7 give (-3 + 7) % 7 = 4.
      const int64_t w = t.At(i, j)->numerator.number->word;
      nmod_mat_entry(out, i, j) = static_cast<mp_limb_t>((w % int64_t(m) + int64_t(m)) % int64_t(m));
    }
  }
}

// A random r x c matrix of rank at most k: a product of random r x k and k x c matrices.
void RandomNmod(nmod_mat_t a, int64_t r, int64_t c, int64_t k, mp_limb_t m, flint_rand_t state) {
  // The rank is at most k because a is the product of an r x k matrix and a k x c matrix.
  nmod_mat_t b, d;
  nmod_mat_init(b, r, k, m);
  nmod_mat_init(d, k, c, m);
  nmod_mat_randtest(b, state);
  nmod_mat_randtest(d, state);
  nmod_mat_init(a, r, c, m);
  // With k = 0 the inner dimension is empty. The product is skipped, and a keeps the zero entries
  // nmod_mat_init gave it, which is rank 0.
  if (k > 0) nmod_mat_mul(a, b, d);
  nmod_mat_clear(b);
  nmod_mat_clear(d);
}

// The diagonal of D: p_(k-1) * p_k below the rank (p_(-1) = 1), p_(rank-1) beyond.
std::vector<mp_limb_t> DiagonalOfD(const nmod_mat_t pivots, int64_t rank, nmod_t mod) {
  // Pivots 2, 3 and 5 at rank 2 in four rows give d = 1*2, 2*3, 3, 3 = 2, 6, 3, 3. Pivots at or
  // beyond the rank are never read.
  std::vector<mp_limb_t> d;
  mp_limb_t previous = 1;
  for (int64_t k = 0; k < nmod_mat_nrows(pivots); ++k) {
    if (k >= rank) {
      d.push_back(previous);
      continue;
    }
    d.push_back(nmod_mul(previous, nmod_mat_entry(pivots, k, 0), mod));
    previous = nmod_mat_entry(pivots, k, 0);
  }
  return d;
}

// Walks a's shape, so b must have the transposed shape.
bool IsTransposeOf(const nmod_mat_t a, const nmod_mat_t b) {
  for (int64_t i = 0; i < nmod_mat_nrows(a); ++i) {
    for (int64_t j = 0; j < nmod_mat_ncols(a); ++j) {
      if (nmod_mat_entry(a, i, j) != nmod_mat_entry(b, j, i)) return false;
    }
  }
  return true;
}

struct Shape {
  int64_t rows, columns;
};
// The shapes cover a single entry, a single row, a single column, square matrices, a wide matrix
// and a tall matrix.
const Shape kShapes[] = {{1, 1}, {1, 4}, {4, 1}, {3, 3}, {4, 6}, {7, 3}, {8, 8}};

class EchelonTest : public PolyRandomTest {
 protected:
  void SetUp() override {
    PolyRandomTest::SetUp();
    SetUpVariables(1);
  }
};

// Reduced row echelon forms over Z/m: T * A = R and T * T^-1 = I; for a prime m, R's columns but
// the last are FLINT's reduced form of A's and the rank is its rank.
// Runs one elimination. Over a composite modulus it may be refused (error 281: a column that is
// not zero holds no unit), and then true is returned and there is nothing to check.
template <class Run>
bool Refused(mp_limb_t m, const std::string& label, Run run) {
  // For a prime modulus no refusal is expected. The run goes through Guarded under the label, and
  // false tells the caller to check the results.
  if (n_is_prime(m)) {
    Guarded(label, run);
    return false;
  }
  // While the run may fail, console input is taken from /dev/null, so any read meets end of file
  // instead of the test's stdin. The source is set back to stdin afterwards.
  TextInput::SetConsoleSource(std::fopen("/dev/null", "rb"));
  bool refused = false;
  try {
    run();
  } catch (...) {
    refused = true;
  }
  TextInput::SetConsoleSource(stdin);
  return refused;
}

TEST_F(EchelonTest, RowEchelonOverResidues) {
  // The moduli are three primes (2, 7, 65521) and two composites (12, 1000000). Each modulus ends
  // with ConvertToRationalRing before the next ModularRing.
  for (const mp_limb_t m : {2ul, 7ul, 65521ul, 12ul, 1000000ul}) {
    ModularRing(static_cast<int32_t>(m));
    for (const Shape& s : kShapes) {
      // k runs from 0 to min(rows, columns), so every possible rank is tried, the zero matrix
      // included.
      for (int64_t k = 0; k <= std::min(s.rows, s.columns); ++k) {
        const std::string label = "Z/" + std::to_string(m) + " " + std::to_string(s.rows) + "x" + std::to_string(s.columns) + " rank " + std::to_string(k);
        nmod_mat_t a;
        RandomNmod(a, s.rows, s.columns, k, m, state);
        // r starts as A and is overwritten with R. t and u are rows x rows and receive T and its
        // inverse.
        Table r(s.rows, s.columns), t(s.rows, s.rows), u(s.rows, s.rows);
        FromNmod(r, a);
        int64_t rank = -1;
        // A refused run only clears a. The tables give back whatever they hold through their
        // destructors.
        if (Refused(m, label, [&] { rank = ReducedRowEchelon(r.Data(), s.rows, s.columns, {t.Data(), u.Data()}); })) {
          nmod_mat_clear(a);
          continue;
        }
        nmod_mat_t fr, ft, fu, product;
        ToNmod(fr, r, m);
        ToNmod(ft, t, m);
        ToNmod(fu, u, m);
        nmod_mat_init(product, s.rows, s.columns, m);
        nmod_mat_mul(product, ft, a);
        EXPECT_TRUE(nmod_mat_equal(product, fr)) << label;
        nmod_mat_clear(product);
        // The first product was rows x columns. The second, T * T^-1, is rows x rows, so product
        // is cleared and re-initialised.
        nmod_mat_init(product, s.rows, s.rows, m);
        nmod_mat_mul(product, ft, fu);
        EXPECT_TRUE(nmod_mat_is_one(product)) << label;
        // FLINT's rref over Z/m needs a prime. With a single column the compared window would be
        // empty.
        if (n_is_prime(m) && s.columns > 1) {
          nmod_mat_t left, expected, ours;
          nmod_mat_window_init(left, a, 0, 0, s.rows, s.columns - 1);
          // nmod_mat_rref reduces in place, so it runs on a copy of the window rather than on a
          // itself.
          nmod_mat_init_set(expected, left);
          // The rank returned must equal the rank of A without its last column.
          EXPECT_EQ(rank, nmod_mat_rref(expected)) << label;
          nmod_mat_window_init(ours, fr, 0, 0, s.rows, s.columns - 1);
          EXPECT_TRUE(nmod_mat_equal(ours, expected)) << label;
          nmod_mat_window_clear(ours);
          nmod_mat_window_clear(left);
          nmod_mat_clear(expected);
        }
        // The windows were already cleared above, before the matrices they view are cleared here.
        for (nmod_mat_struct* x : {product, fr, ft, fu, a}) nmod_mat_clear(x);
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

// P * A * Q = L * D^-1 * U over Z/m, with FLINT's rank for a prime m.
TEST_F(EchelonTest, FractionFreeLUOverResidues) {
  for (const mp_limb_t m : {2ul, 7ul, 65521ul, 12ul, 1000000ul}) {
    ModularRing(static_cast<int32_t>(m));
    // Each case runs under both pivoting modes.
    for (const LuPivoting pivoting : {LuPivoting::ByColumns, LuPivoting::Full}) {
      for (const Shape& s : kShapes) {
        for (int64_t k = 0; k <= std::min(s.rows, s.columns); ++k) {
          const std::string label = "Z/" + std::to_string(m) + " " + std::to_string(s.rows) + "x" + std::to_string(s.columns) + " rank " + std::to_string(k) + (pivoting == LuPivoting::Full ? " full" : "");
          nmod_mat_t a;
          RandomNmod(a, s.rows, s.columns, k, m, state);
          // u starts as A and becomes U in place. p receives one pivot per row, rp and rt receive
          // P and its transpose, and cp and ct receive Q and its transpose.
          Table u(s.rows, s.columns), p(s.rows, 1), l(s.rows, s.rows), rp(s.rows, s.rows), rt(s.rows, s.rows),
              cp(s.columns, s.columns), ct(s.columns, s.columns);
          FromNmod(u, a);
          int64_t rank = -1;
          if (Refused(m, label, [&] {
                rank = FractionFreeLU(u.Data(), s.rows, s.columns, pivoting,
                                      {p.Data(), l.Data(), rp.Data(), rt.Data(), cp.Data(), ct.Data()});
              })) {
            nmod_mat_clear(a);
            continue;
          }
          // nmod_mat_rank is only consulted for a prime modulus.
          if (n_is_prime(m)) {
            EXPECT_EQ(rank, nmod_mat_rank(a)) << label;
          }
          nmod_mat_t fu, fl, fp, fpt, fq, fqt, fpivots, left, right, scratch;
          ToNmod(fpivots, p, m);
          ToNmod(fu, u, m);
          ToNmod(fl, l, m);
          ToNmod(fp, rp, m);
          ToNmod(fpt, rt, m);
          ToNmod(fq, cp, m);
          ToNmod(fqt, ct, m);
          nmod_mat_init(scratch, s.rows, s.columns, m);
          nmod_mat_init(left, s.rows, s.columns, m);
          // P * A * Q is formed in two steps. scratch is rows x columns, which fits P * A.
          nmod_mat_mul(scratch, fp, a);
          nmod_mat_mul(left, scratch, fq);
          // L * D^-1: column k of L divided by d_k.
          nmod_t mod;
          nmod_init(&mod, m);
          const std::vector<mp_limb_t> d = DiagonalOfD(fpivots, rank, mod);
          for (int64_t j = 0; j < s.rows; ++j) {
            // Dividing column j by d_j is done as multiplying it by the inverse of d_j mod m. For
            // example, with m = 7 and d_j = 3 the inverse is 5, since 15 = 2 * 7 + 1.
            const mp_limb_t inverse = n_invmod(d[j], m);
            for (int64_t i = 0; i < s.rows; ++i) nmod_mat_entry(fl, i, j) = nmod_mul(nmod_mat_entry(fl, i, j), inverse, mod);
          }
          nmod_mat_init(right, s.rows, s.columns, m);
          nmod_mat_mul(right, fl, fu);
          EXPECT_TRUE(nmod_mat_equal(left, right)) << label;
          EXPECT_TRUE(IsTransposeOf(fpt, fp)) << label;
          EXPECT_TRUE(IsTransposeOf(fqt, fq)) << label;
          // Column pivoting moves only rows, so Q must be the identity.
          if (pivoting == LuPivoting::ByColumns) {
            EXPECT_TRUE(nmod_mat_is_one(fq)) << label;
          }
          for (nmod_mat_struct* x : {fu, fl, fp, fpt, fq, fqt, fpivots, left, right, scratch, a}) nmod_mat_clear(x);
        }
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

// ---- Z and Q -----------------------------------------------------------------------------------

void FromFmpz(Table& t, const fmpz_mat_t m) {
  for (int64_t i = 0; i < t.rows; ++i) {
    for (int64_t j = 0; j < t.columns; ++j) {
      // Each FLINT integer is converted to a Number and stored as a new value owned by the table.
      t.entries[i + j * t.rows] = NewNumberValue(test::NumberFromFmpz(fmpz_mat_entry(m, i, j)));
    }
  }
}

// The conversion goes through a GMP integer, because that is what test::ToMpz fills. The temporary
// is cleared at the end.
void ToFmpz(fmpz_t out, const Number& n) {
  mpz_t z;
  mpz_init(z);
  test::ToMpz(z, n);
  fmpz_set_mpz(out, z);
  mpz_clear(z);
}

// Integers and rational numbers.
void ToFmpq(fmpq_mat_t out, const Table& t) {
  fmpq_mat_init(out, t.rows, t.columns);
  for (int64_t i = 0; i < t.rows; ++i) {
    for (int64_t j = 0; j < t.columns; ++j) {
      const Quoly& q = *t.At(i, j);
      fmpq* e = fmpq_mat_entry(out, i, j);
      // A plain number sets only the numerator; the denominator keeps the 1 that fmpq_mat_init
      // gave it.
      if (q.isNumber) {
        ToFmpz(fmpq_numref(e), *q.numerator.number);
      } else {
        ToFmpz(fmpq_numref(e), RationalNumerator(q));
        ToFmpz(fmpq_denref(e), RationalDenominator(q));
        // Canonicalising reduces the fraction and puts the sign on the numerator. fmpq_equal
        // relies on that form.
        fmpq_canonicalise(e);
      }
    }
  }
}

// A random r x c integer matrix of rank k: small entries mixed by random row and column operations.
void RandomFmpz(fmpz_mat_t a, int64_t r, int64_t c, int64_t k, flint_rand_t state) {
  fmpz_mat_init(a, r, c);
  // Makes a matrix of rank exactly k with entries of at most 8 bits. The 2 * (r + c) random row
  // and column operations mix it without changing the rank.
  fmpz_mat_randrank(a, state, k, 8);
  fmpz_mat_randops(a, state, 2 * (r + c));
}

TEST_F(EchelonTest, RowEchelonOverRationals) {
  for (const Shape& s : kShapes) {
    for (int64_t k = 0; k <= std::min(s.rows, s.columns); ++k) {
      const std::string label = "Q " + std::to_string(s.rows) + "x" + std::to_string(s.columns) + " rank " + std::to_string(k);
      fmpz_mat_t a;
      RandomFmpz(a, s.rows, s.columns, k, state);
      Table r(s.rows, s.columns), t(s.rows, s.rows), u(s.rows, s.rows);
      FromFmpz(r, a);
      int64_t rank = -1;
      // Over Q no refusal is expected, so the run goes straight through Guarded.
      Guarded(label, [&] { rank = ReducedRowEchelon(r.Data(), s.rows, s.columns, {t.Data(), u.Data()}); });
      fmpq_mat_t fa, fr, ft, fu, product;
      fmpq_mat_init(fa, s.rows, s.columns);
      fmpq_mat_set_fmpz_mat(fa, a);
      ToFmpq(fr, r);
      ToFmpq(ft, t);
      ToFmpq(fu, u);
      fmpq_mat_init(product, s.rows, s.columns);
      fmpq_mat_mul(product, ft, fa);
      EXPECT_TRUE(fmpq_mat_equal(product, fr)) << label;
      fmpq_mat_clear(product);
      fmpq_mat_init(product, s.rows, s.rows);
      fmpq_mat_mul(product, ft, fu);
      EXPECT_TRUE(fmpq_mat_is_one(product)) << label;
      // The comparison is entry by entry, against FLINT's reduced form of A without its last
      // column.
      if (s.columns > 1) {
        fmpq_mat_t left, expected;
        fmpq_mat_window_init(left, fa, 0, 0, s.rows, s.columns - 1);
        fmpq_mat_init(expected, s.rows, s.columns - 1);
        EXPECT_EQ(rank, fmpq_mat_rref(expected, left)) << label;
        for (int64_t i = 0; i < s.rows; ++i) {
          for (int64_t j = 0; j + 1 < s.columns; ++j) {
            EXPECT_TRUE(fmpq_equal(fmpq_mat_entry(expected, i, j), fmpq_mat_entry(fr, i, j))) << label;
          }
        }
        fmpq_mat_window_clear(left);
        fmpq_mat_clear(expected);
      }
      // product here is the rows x rows matrix from the second check.
      for (fmpq_mat_struct* x : {fa, fr, ft, fu, product}) fmpq_mat_clear(x);
      fmpz_mat_clear(a);
    }
  }
}

// Over Z every division is exact: U and L hold integers, and P * A * Q = L * D^-1 * U.
TEST_F(EchelonTest, FractionFreeLUOverIntegers) {
  for (const LuPivoting pivoting : {LuPivoting::ByColumns, LuPivoting::Full}) {
    for (const Shape& s : kShapes) {
      for (int64_t k = 0; k <= std::min(s.rows, s.columns); ++k) {
        const std::string label = "Z " + std::to_string(s.rows) + "x" + std::to_string(s.columns) + " rank " + std::to_string(k) + (pivoting == LuPivoting::Full ? " full" : "");
        fmpz_mat_t a;
        RandomFmpz(a, s.rows, s.columns, k, state);
        Table u(s.rows, s.columns), p(s.rows, 1), l(s.rows, s.rows), rp(s.rows, s.rows), cp(s.columns, s.columns);
        FromFmpz(u, a);
        int64_t rank = -1;
        // Only P and Q are requested; the transpose outputs are passed as nullptr and are not
        // checked.
        Guarded(label, [&] { rank = FractionFreeLU(u.Data(), s.rows, s.columns, pivoting, {p.Data(), l.Data(), rp.Data(), nullptr, cp.Data(), nullptr}); });
        EXPECT_EQ(rank, fmpz_mat_rank(a)) << label;
        // Every entry of U, L and the pivots must be a plain number, which holds only if each
        // division over Z was exact.
        for (const Table* t : {&u, &l, &p}) {
          for (const Quoly* q : t->entries) EXPECT_TRUE(q->isNumber) << label;
        }
        fmpq_mat_t fa, fu, fl, fp, fq, scratch, left, right;
        fmpq_mat_init(fa, s.rows, s.columns);
        fmpq_mat_set_fmpz_mat(fa, a);
        ToFmpq(fu, u);
        ToFmpq(fl, l);
        ToFmpq(fp, rp);
        ToFmpq(fq, cp);
        fmpq_mat_init(scratch, s.rows, s.columns);
        fmpq_mat_init(left, s.rows, s.columns);
        fmpq_mat_mul(scratch, fp, fa);
        fmpq_mat_mul(left, scratch, fq);
        // D is rebuilt from L's diagonal with the same recurrence as DiagonalOfD. For example, a
        // diagonal of 2, 6, ... at rank 2 in three rows gives d = 2, 12, 6.
        fmpq_t previous, d;
        fmpq_init(previous);
        fmpq_init(d);
        fmpq_one(previous);
        for (int64_t j = 0; j < s.rows; ++j) {
          fmpq_t pivot;
          fmpq_init(pivot);
          // Only the numerator is taken. L's entries were checked above to be integers, so the
          // denominator is 1.
          fmpz_set(fmpq_numref(pivot), fmpq_numref(fmpq_mat_entry(fl, j, j)));
          if (j < rank) {
            fmpq_mul(d, previous, pivot);
            fmpq_set(previous, pivot);
          } else {
            fmpq_set(d, previous);
          }
          for (int64_t i = 0; i < s.rows; ++i) fmpq_div(fmpq_mat_entry(fl, i, j), fmpq_mat_entry(fl, i, j), d);
          fmpq_clear(pivot);
        }
        fmpq_mat_init(right, s.rows, s.columns);
        fmpq_mat_mul(right, fl, fu);
        EXPECT_TRUE(fmpq_mat_equal(left, right)) << label;
        fmpq_clear(previous);
        fmpq_clear(d);
        for (fmpq_mat_struct* x : {fa, fu, fl, fp, fq, scratch, left, right}) fmpq_mat_clear(x);
        fmpz_mat_clear(a);
      }
    }
  }
}

}  // namespace
}  // namespace zandrel
