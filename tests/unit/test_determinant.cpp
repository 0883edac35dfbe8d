// The determinant driver and its dense methods on random matrices, singular ones among them,
// against FLINT: determinants and inverses over Q (fmpq_mat), over Z/p (nmod_mat), and over a
// composite modulus the integer determinant reduced mod m (fmpz_mat), with an inverse checked by
// FLINT's product. Every matrix goes through each method choice the settings select: the default
// choice, Gauss-Bareiss, standard elimination without minors, and minors at every size.
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <numeric>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/interrupt.h"
#include "linalg/determinant.h"
#include "linalg/gauss_elimination.h"
#include "linalg/matrix_product.h"
#include "memory/pools.h"
#include "language/statements.h"
#include "session/commands.h"
#include "session/session_state.h"
#include "test_nested_level.h"
#include "test_poly_gcd_oracle.h"
#include "test_poly_oracle.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"
#include "value/rational.h"

namespace zandrel {
namespace {

// The method choices: detcutoff and the Gauss-Bareiss switch.
struct Method {
  int32_t cutoff;
  int32_t bareiss;
  const char* name;
};
const Method kMethods[] = {{-1, 0, "default"}, {0, 1, "Gauss-Bareiss"}, {0, 0, "G.E."}, {50, 0, "minors"}};

// An n x n matrix of values, column-major.
struct Matrix {
  int64_t n;
  std::vector<Value> entries;
  explicit Matrix(int64_t size) : n(size), entries(static_cast<size_t>(size * size)) {}
  Value& At(int64_t i, int64_t j) { return entries[static_cast<size_t>(i + j * n)]; }
};

// op := an owned dense copy of m in a work array.
void MakeOperand(ArrayOperand& op, const Matrix& m) {
  op.rows = m.n;
  op.elementCount = m.n * m.n;
  op.owned = true;
  op.workArray = BorrowWorkArray();
  op.table = WorkArray(op.workArray);
  for (size_t k = 0; k < m.entries.size(); ++k) op.table[k] = CopyValue(*m.entries[k]);
}

Value FromFmpz(const fmpz_t v) { return Value(NewNumberValue(test::NumberFromFmpz(v))); }

Value FromFmpq(const fmpz_t num, const fmpz_t den) {
  const Value p = FromFmpz(num), q = FromFmpz(den);
  Value v = IntegerValue(0);
  IntDivInt(*v, *p->numerator.number, *q->numerator.number);
  return v;
}

// A random n x n matrix, singular when `singular` (its last row the sum of two others, or a 1 x 1
// zero), of integers of 40 bits or fractions of 12, about a third of them zero.
void RandomFmpq(fmpq_mat_t a, int64_t n, bool singular, bool integers, flint_rand_t state) {
  fmpq_mat_randtest(a, state, integers ? 40 : 12);
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) {
      if (n_randint(state, 3) == 0) fmpq_zero(fmpq_mat_entry(a, i, j));
      if (integers) fmpz_one(fmpq_mat_entry_den(a, i, j));
    }
  }
  if (!singular || n < 2) {
    if (singular) fmpq_zero(fmpq_mat_entry(a, 0, 0));
    return;
  }
  for (int64_t j = 0; j < n; ++j) {
    fmpq_add(fmpq_mat_entry(a, n - 1, j), fmpq_mat_entry(a, 0, j), fmpq_mat_entry(a, n - 2, j));
  }
}

class DeterminantTest : public PolyRandomTest {
 protected:
  void SetUp() override {
    PolyRandomTest::SetUp();
    SetUpVariables(1);
  }
  void TearDown() override {
    detcutoff = -1;
    GaussBareiss = 0;
    ReleaseAllWorkArrays();
    PolyRandomTest::TearDown();
  }
  // The determinant of m by each method, against `expected`.
  void ExpectDeterminant(const Matrix& m, const Quoly& expected, const std::string& label) {
    for (const Method& method : kMethods) {
      detcutoff = method.cutoff;
      GaussBareiss = method.bareiss;
      if (method.cutoff > 0 && m.n > 8) continue;  // minors of the whole matrix take n! terms
      ArrayOperand op;
      MakeOperand(op, m);
      Value det;
      Guarded(label, [&] { det = Determinant(op, DeterminantOptions{}); });
      ASSERT_TRUE(det != nullptr) << label << ", " << method.name;
      EXPECT_TRUE(QuolyEqual(*det, expected)) << label << ", " << method.name;
      ReleaseAllWorkArrays();
    }
    detcutoff = -1;
    GaussBareiss = 0;
  }
  // The inverse of m: `check` on it, or error 44 when `invertible` is false.
  template <class Check>
  void ExpectInverse(const Matrix& m, bool invertible, const std::string& label, Check check) {
    for (const bool adjointCrt : {true, false}) {
      AdjointCRT = adjointCrt;
      ArrayOperand op;
      MakeOperand(op, m);
      if (!invertible) {
        test::ExpectError(44, [&] { InvertMatrix(op); });
      } else {
        Guarded(label, [&] { InvertMatrix(op); });
        check(op);
      }
      ReleaseAllWorkArrays();
    }
    AdjointCRT = true;
  }
};

const int64_t kSizes[] = {1, 2, 3, 4, 5, 7, 12};

TEST_F(DeterminantTest, RationalsAgreeWithFlint) {
  for (const int64_t n : kSizes) {
    for (const bool integers : {true, false}) {
      for (const bool singular : {false, true}) {
        const std::string label = std::string(integers ? "Z" : "Q") + ", n = " + std::to_string(n) +
                                  (singular ? ", singular" : "");
        fmpq_mat_t a, inverse;
        fmpq_mat_init(a, n, n);
        fmpq_mat_init(inverse, n, n);
        RandomFmpq(a, n, singular, integers, state);
        Matrix m(n);
        for (int64_t i = 0; i < n; ++i) {
          for (int64_t j = 0; j < n; ++j) {
            m.At(i, j) = FromFmpq(fmpq_mat_entry_num(a, i, j), fmpq_mat_entry_den(a, i, j));
          }
        }
        fmpq_t det;
        fmpq_init(det);
        fmpq_mat_det(det, a);
        ExpectDeterminant(m, *FromFmpq(fmpq_numref(det), fmpq_denref(det)), label);
        const bool invertible = fmpq_mat_inv(inverse, a) != 0;
        if (singular) {
          EXPECT_FALSE(invertible) << label;
        }
        ExpectInverse(m, invertible, label, [&](const ArrayOperand& op) {
          for (int64_t i = 0; i < n; ++i) {
            for (int64_t j = 0; j < n; ++j) {
              const Value e = FromFmpq(fmpq_mat_entry_num(inverse, i, j), fmpq_mat_entry_den(inverse, i, j));
              EXPECT_TRUE(QuolyEqual(*op.table[i + j * n], *e)) << label << ": inverse (" << i << ", " << j << ")";
            }
          }
        });
        fmpq_clear(det);
        fmpq_mat_clear(a);
        fmpq_mat_clear(inverse);
      }
    }
  }
}

// Residues: a random matrix mod m, singular ones with a row the sum of two others, plus one whose
// determinant is a zero divisor of a composite modulus.
TEST_F(DeterminantTest, ResiduesAgreeWithFlint) {
  for (const int32_t modulus : {2, 7, 6, 12, 65521, 1000000, 1000003, 92000099}) {
    ModularRing(modulus);
    for (const int64_t n : kSizes) {
      for (const bool singular : {false, true}) {
        const std::string label = "Z/" + std::to_string(modulus) + ", n = " + std::to_string(n) +
                                  (singular ? ", singular" : "");
        nmod_mat_t a, product;
        nmod_mat_init(a, n, n, modulus);
        nmod_mat_init(product, n, n, modulus);
        nmod_mat_randtest(a, state);
        if (singular && n > 2) {
          for (int64_t j = 0; j < n; ++j) {
            nmod_mat_entry(a, n - 1, j) = nmod_add(nmod_mat_entry(a, 0, j), nmod_mat_entry(a, 1, j), a->mod);
          }
        }
        fmpz_mat_t z;
        fmpz_mat_init(z, n, n);
        Matrix m(n);
        for (int64_t i = 0; i < n; ++i) {
          for (int64_t j = 0; j < n; ++j) {
            m.At(i, j) = RingIntegerValue(static_cast<int64_t>(nmod_mat_entry(a, i, j)));
            fmpz_set_ui(fmpz_mat_entry(z, i, j), nmod_mat_entry(a, i, j));
          }
        }
        fmpz_t det;
        fmpz_init(det);
        fmpz_mat_det(det, z);
        const auto residue = static_cast<int64_t>(fmpz_fdiv_ui(det, static_cast<ulong>(modulus)));
        ExpectDeterminant(m, *RingIntegerValue(residue), label);
        const bool invertible = std::gcd(residue, int64_t{modulus}) == 1;
        ExpectInverse(m, invertible, label, [&](const ArrayOperand& op) {
          nmod_mat_t inverse;
          nmod_mat_init(inverse, n, n, modulus);
          for (int64_t k = 0; k < n * n; ++k) {
            nmod_mat_entry(inverse, k % n, k / n) = static_cast<ulong>(op.table[k]->numerator.number->word);
          }
          nmod_mat_mul(product, a, inverse);
          EXPECT_TRUE(nmod_mat_is_one(product)) << label;
          nmod_mat_clear(inverse);
        });
        fmpz_clear(det);
        fmpz_mat_clear(z);
        nmod_mat_clear(a);
        nmod_mat_clear(product);
      }
    }
    ConvertToRationalRing(nullptr);
  }
}

// a^-3 of a rational matrix: the inverse, then the power of it.
TEST_F(DeterminantTest, NegativePowersAgreeWithFlint) {
  const int64_t n = 4;
  fmpq_mat_t a, inverse, power;
  fmpq_mat_init(a, n, n);
  fmpq_mat_init(inverse, n, n);
  fmpq_mat_init(power, n, n);
  do {
    RandomFmpq(a, n, false, false, state);
  } while (fmpq_mat_inv(inverse, a) == 0);
  fmpq_mat_mul(power, inverse, inverse);
  fmpq_mat_mul(power, power, inverse);
  Matrix m(n);
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) m.At(i, j) = FromFmpq(fmpq_mat_entry_num(a, i, j), fmpq_mat_entry_den(a, i, j));
  }
  ArrayOperand op;
  MakeOperand(op, m);
  Guarded("a^-3", [&] { MatrixPower(op, -3); });
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) {
      const Value e = FromFmpq(fmpq_mat_entry_num(power, i, j), fmpq_mat_entry_den(power, i, j));
      EXPECT_TRUE(QuolyEqual(*op.table[i + j * n], *e)) << "a^-3 (" << i << ", " << j << ")";
    }
  }
  fmpq_mat_clear(a);
  fmpq_mat_clear(inverse);
  fmpq_mat_clear(power);
}

// The adjoint of an invertible integer matrix is det(a) a^-1, by Chinese remaindering (n > 3)
// or from the inverse by elimination.
TEST_F(DeterminantTest, AdjointIsDeterminantTimesInverse) {
  for (const int64_t n : {2, 3, 5, 8}) {
    for (const bool adjointCrt : {true, false}) {
      AdjointCRT = adjointCrt;
      fmpz_mat_t a, adjoint;
      fmpz_mat_init(a, n, n);
      fmpz_mat_init(adjoint, n, n);
      fmpz_t det;
      fmpz_init(det);
      do {
        fmpz_mat_randbits(a, state, 30);
        fmpz_mat_det(det, a);
      } while (fmpz_is_zero(det));
      {  // adj(a) = det(a) a^-1
        fmpq_mat_t q;
        fmpq_mat_init(q, n, n);
        fmpq_mat_set_fmpz_mat(q, a);
        fmpq_mat_inv(q, q);
        fmpq_mat_scalar_mul_fmpz(q, q, det);
        fmpq_mat_get_fmpz_mat(adjoint, q);
        fmpq_mat_clear(q);
      }
      Matrix m(n);
      for (int64_t i = 0; i < n; ++i) {
        for (int64_t j = 0; j < n; ++j) m.At(i, j) = FromFmpz(fmpz_mat_entry(a, i, j));
      }
      ArrayOperand op;
      MakeOperand(op, m);
      const std::string label = "adjoint, n = " + std::to_string(n) + (adjointCrt ? ", CRT" : "");
      Guarded(label, [&] { AdjointMatrix(op); });
      for (int64_t i = 0; i < n; ++i) {
        for (int64_t j = 0; j < n; ++j) {
          EXPECT_TRUE(QuolyEqual(*op.table[i + j * n], *FromFmpz(fmpz_mat_entry(adjoint, i, j))))
              << label << ": (" << i << ", " << j << ")";
        }
      }
      ReleaseAllWorkArrays();
      fmpz_clear(det);
      fmpz_mat_clear(a);
      fmpz_mat_clear(adjoint);
    }
  }
  AdjointCRT = true;
}

// An interrupted elimination: at the nested level the scratch array shows the table being
// worked on, and the computation resumes to the right value; a panic stop abandons it, and every
// node goes back to its pool.
class InterruptedDeterminant : public DeterminantTest {
 protected:
  static void SetUpTestSuite() { InstallCommandExecutor(ExecuteCommand); }
  void SetUp() override {
    test::ResetSessionQuietly();
    DeterminantTest::SetUp();
  }
  void TearDown() override {
    ClearInterrupt();
    DeterminantTest::TearDown();
  }
};

TEST_F(InterruptedDeterminant, TheScratchArrayShowsTheTableAndTheComputationResumes) {
  Matrix m(3);
  const int entries[3][3] = {{2, 3, 5}, {7, 11, 13}, {17, 19, 23}};  // determinant -78
  for (int64_t i = 0; i < 3; ++i) {
    for (int64_t j = 0; j < 3; ++j) m.At(i, j) = IntegerValue(entries[i][j]);
  }
  ArrayOperand op;
  MakeOperand(op, m);
  Value det;
  bool abandoned = false;
  const std::string typed = std::string("\n&") + static_cast<char>(140) + "\n&_p\n";
  const std::string output = test::AtNestedLevel(typed, true, [&] { det = Determinant(op, {}); }, abandoned);
  EXPECT_FALSE(abandoned);
  EXPECT_NE(output.find("[dup] :="), std::string::npos) << output;
  EXPECT_NE(output.find("17"), std::string::npos) << output;
  ASSERT_TRUE(det != nullptr);
  EXPECT_TRUE(QuolyEqual(*det, *IntegerValue(-78)));
  ReleaseAllWorkArrays();
  // No method runs now: nothing to show.
  testing::internal::CaptureStdout();
  ShowScratchArray();
  FlushOutput();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(InterruptedDeterminant, APanicStopGivesEveryNodeBack) {
  fmpq_mat_t a;
  fmpq_mat_init(a, 6, 6);
  RandomFmpq(a, 6, false, false, state);
  Matrix m(6);
  for (int64_t i = 0; i < 6; ++i) {
    for (int64_t j = 0; j < 6; ++j) m.At(i, j) = FromFmpq(fmpq_mat_entry_num(a, i, j), fmpq_mat_entry_den(a, i, j));
  }
  fmpq_mat_clear(a);
  test::PrimePools(20000);
  for (const bool invert : {false, true}) {
    const test::PoolCounts before;
    {
      ArrayOperand op;
      MakeOperand(op, m);
      bool abandoned = false;
      test::AtNestedLevel(test::kPanicStop, true, [&] {
        if (invert) return InvertMatrix(op);
        Value det = Determinant(op, {});
      }, abandoned);
      EXPECT_TRUE(abandoned) << (invert ? "inverse" : "determinant");
      ReleaseAllWorkArrays();
    }
    EXPECT_TRUE(test::PoolCounts() == before) << (invert ? "inverse" : "determinant");
  }
}

}  // namespace
}  // namespace zandrel
