// Matrix products, powers and polynomials at a matrix. Products of random matrices, for every
// combination of dense and sparse operands, against FLINT's products over Z/m (nmod_mat), Z
// (fmpz_mat), Q (fmpq_mat) and of polynomials (fmpz_mpoly), and over GF(2^8) and GF(2^16) against
// products formed from the fields' definitions; powers against FLINT's powers; the wrapping sums
// of integer mode; and the edge cases of the methods.
#include <flint/fmpq_mat.h>
#include <flint/fmpz_mat.h>
#include <flint/nmod_mat.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "linalg/matrix_product.h"
#include "memory/pools.h"
#include "test_field_oracle.h"
#include "test_poly_gcd_oracle.h"
#include "test_poly_oracle.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"
#include "value/rational.h"

namespace zandrel {
namespace {

// A matrix of values, column-major, that operands are made from and results compared with.
struct Matrix {
  int64_t rows = 0, columns = 0;
  std::vector<Value> entries;
  Matrix(int64_t r, int64_t c) : rows(r), columns(c), entries(static_cast<size_t>(r * c)) {}
  Value& At(int64_t i, int64_t j) { return entries[static_cast<size_t>(i + j * rows)]; }
  const Quoly& At(int64_t i, int64_t j) const { return *entries[static_cast<size_t>(i + j * rows)]; }
};

// op := copies of m's entries, owned by op: a dense table in a work array, or sparse rows
// without the zeros.
void MakeOperand(ArrayOperand& op, const Matrix& m, bool sparse) {
  op.rows = m.rows;
  op.elementCount = m.rows * m.columns;
  op.owned = true;
  if (!sparse) {
    op.workArray = BorrowWorkArray();
    op.table = WorkArray(op.workArray);
    for (size_t k = 0; k < m.entries.size(); ++k) op.table[k] = CopyValue(*m.entries[k]);
    return;
  }
  op.sparse = NewSparseRows(m.rows);
  for (int64_t i = 0; i < m.rows; ++i) {
    ColmNode** tail = &SparseRowHead(op.sparse, i + 1);
    for (int64_t j = 0; j < m.columns; ++j) {
      if (QuolyIsZero(m.At(i, j))) continue;
      *tail = TakeColmNode(static_cast<int32_t>(j + 1), CopyValue(m.At(i, j)), nullptr);
      tail = &(*tail)->next;
    }
  }
}

// Whether op holds the matrix `expected`; sparse rows must hold no zero and keep their columns
// in increasing order.
void ExpectMatrix(const ArrayOperand& op, const Matrix& expected, const std::string& label) {
  ASSERT_EQ(op.rows, expected.rows) << label;
  ASSERT_EQ(op.elementCount, expected.rows * expected.columns) << label;
  EXPECT_TRUE(op.owned) << label;
  const Value zero = IntegerValue(0);
  for (int64_t i = 0; i < expected.rows; ++i) {
    std::vector<const Quoly*> row(static_cast<size_t>(expected.columns), zero.get());
    if (op.IsSparse()) {
      int32_t previous = 0;
      for (const ColmNode* node = SparseRowHead(op.sparse, i + 1); node != nullptr; node = node->next) {
        EXPECT_GT(node->column, previous) << label << ": columns out of order in row " << i;
        EXPECT_FALSE(QuolyIsZero(*node->value)) << label << ": a zero stored in row " << i;
        ASSERT_LE(node->column, expected.columns) << label;
        previous = node->column;
        row[node->column - 1] = node->value;
      }
    } else {
      for (int64_t j = 0; j < expected.columns; ++j) row[j] = op.table[i + j * expected.rows];
    }
    for (int64_t j = 0; j < expected.columns; ++j) {
      ASSERT_TRUE(QuolyEqual(*row[j], expected.At(i, j))) << label << ": entry (" << i << ", " << j << ")";
    }
  }
}

// Random entries: zero with probability 1/3, and the first row and last column all zero.
template <class Entry>
Matrix RandomMatrix(int64_t r, int64_t c, flint_rand_t state, Entry entry) {
  Matrix m(r, c);
  for (int64_t j = 0; j < c; ++j) {
    for (int64_t i = 0; i < r; ++i) {
      const bool zero = (i == 0 && r > 1) || (j == c - 1 && c > 1) || n_randint(state, 3) == 0;
      m.At(i, j) = zero ? IntegerValue(0) : entry();
    }
  }
  return m;
}

struct Shape {
  int64_t r, n, c;
};
const Shape kShapes[] = {{1, 1, 1}, {3, 4, 2}, {17, 9, 13}, {40, 33, 41}, {1, 60, 1}};

std::string Label(const std::string& ring, const Shape& s, bool leftSparse, bool rightSparse) {
  return ring + ", " + std::to_string(s.r) + "x" + std::to_string(s.n) + " times " + std::to_string(s.n) + "x" +
         std::to_string(s.c) + (leftSparse ? ", sparse" : ", dense") + (rightSparse ? " by sparse" : " by dense");
}

// Our product of a and b for all four combinations of forms, against `expected`. The left operand
// owns its elements in half of the runs and only refers to them in the other half; the work
// arrays in use are the operands' own afterwards.
void ExpectProducts(const Matrix& a, const Matrix& b, const Matrix& expected, const std::string& ring,
                    const Shape& shape) {
  for (const bool leftSparse : {false, true}) {
    for (const bool rightSparse : {false, true}) {
      const std::string label = Label(ring, shape, leftSparse, rightSparse);
      ArrayOperand left, right;
      MakeOperand(left, a, leftSparse);
      MakeOperand(right, b, rightSparse);
      const int inUse = WorkArraysInUse();
      const bool owned = (shape.r + shape.c) % 2 == 0;
      std::vector<Quoly*> referred;
      if (!owned && !leftSparse) {
        referred.assign(left.table, left.table + left.elementCount);
        left.owned = false;
      }
      Guarded(label, [&] { MatrixProduct(left, right); });
      ExpectMatrix(left, expected, label);
      EXPECT_EQ(left.IsSparse(), leftSparse && rightSparse) << label;
      EXPECT_EQ(WorkArraysInUse(), inUse + (leftSparse && !rightSparse ? 1 : 0)) << label;
      for (Quoly*& q : referred) GiveQuoly(q);
      ReleaseAllWorkArrays();
    }
  }
}

class MatrixProductTest : public PolyRandomTest {
 protected:
  void SetUp() override {
    PolyRandomTest::SetUp();
    SetUpVariables(2);
  }
  void TearDown() override {
    IntegerMode = false;
    ReleaseAllWorkArrays();
    PolyRandomTest::TearDown();
  }
};

Matrix FromNmod(const nmod_mat_t m) {
  Matrix result(nmod_mat_nrows(m), nmod_mat_ncols(m));
  for (int64_t i = 0; i < result.rows; ++i) {
    for (int64_t j = 0; j < result.columns; ++j) result.At(i, j) = RingIntegerValue(nmod_mat_entry(m, i, j));
  }
  return result;
}

void ToNmod(nmod_mat_t out, const Matrix& m) {
  for (int64_t i = 0; i < m.rows; ++i) {
    for (int64_t j = 0; j < m.columns; ++j) nmod_mat_entry(out, i, j) = m.At(i, j).numerator.number->word;
  }
}

Value FromFmpz(const fmpz_t v) { return Value(NewNumberValue(test::NumberFromFmpz(v))); }

Matrix FromFmpz(const fmpz_mat_t m) {
  Matrix result(fmpz_mat_nrows(m), fmpz_mat_ncols(m));
  for (int64_t i = 0; i < result.rows; ++i) {
    for (int64_t j = 0; j < result.columns; ++j) result.At(i, j) = FromFmpz(fmpz_mat_entry(m, i, j));
  }
  return result;
}

// Moduli below and above 65535, a composite one (its products may vanish), the largest.
const int32_t kModuli[] = {2, 7, 65521, 65537, 1000000, 1000003, 92000099};

TEST_F(MatrixProductTest, ResiduesAgreeWithFlint) {
  for (const int32_t m : kModuli) {
    ModularRing(m);
    std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
    if (m == 92000099) shapes.push_back({2, 3000, 3});  // sums of more products than 64 bits take
    for (const Shape& s : shapes) {
      auto residue = [&] { return RingIntegerValue(static_cast<int64_t>(n_randint(state, m))); };
      const Matrix a = RandomMatrix(s.r, s.n, state, residue), b = RandomMatrix(s.n, s.c, state, residue);
      nmod_mat_t fa, fb, fc;
      nmod_mat_init(fa, s.r, s.n, m);
      nmod_mat_init(fb, s.n, s.c, m);
      nmod_mat_init(fc, s.r, s.c, m);
      ToNmod(fa, a);
      ToNmod(fb, b);
      nmod_mat_mul(fc, fa, fb);
      ExpectProducts(a, b, FromNmod(fc), "Z/" + std::to_string(m), s);
      nmod_mat_clear(fa);
      nmod_mat_clear(fb);
      nmod_mat_clear(fc);
    }
    ConvertToRationalRing(nullptr);
  }
}

// Entries of 10, 34 and 62 bits and of 200 bits (sums in 64 bits, in 128 bits, as Numbers), both
// signs, and a big left factor with a small right one.
TEST_F(MatrixProductTest, IntegersAgreeWithFlint) {
  const int kBits[][2] = {{10, 10}, {34, 34}, {62, 60}, {200, 200}, {150, 3}};
  for (const auto& bits : kBits) {
    for (const Shape& s : kShapes) {
      fmpz_mat_t fa, fb, fc;
      fmpz_mat_init(fa, s.r, s.n);
      fmpz_mat_init(fb, s.n, s.c);
      fmpz_mat_init(fc, s.r, s.c);
      fmpz_mat_randbits(fa, state, bits[0]);
      fmpz_mat_randbits(fb, state, bits[1]);
      const Matrix a = FromFmpz(fa), b = FromFmpz(fb);
      fmpz_mat_mul(fc, fa, fb);
      ExpectProducts(a, b, FromFmpz(fc), "Z with " + std::to_string(bits[0]) + " bits", s);
      fmpz_mat_clear(fa);
      fmpz_mat_clear(fb);
      fmpz_mat_clear(fc);
    }
  }
}

TEST_F(MatrixProductTest, RationalsAgreeWithFlint) {
  for (const Shape& s : {Shape{3, 4, 2}, Shape{9, 7, 8}}) {
    fmpq_mat_t fa, fb, fc;
    fmpq_mat_init(fa, s.r, s.n);
    fmpq_mat_init(fb, s.n, s.c);
    fmpq_mat_init(fc, s.r, s.c);
    fmpq_mat_randtest(fa, state, 20);
    fmpq_mat_randtest(fb, state, 20);
    fmpq_mat_mul(fc, fa, fb);
    auto fromFmpq = [](const fmpq_mat_t m) {
      Matrix result(fmpq_mat_nrows(m), fmpq_mat_ncols(m));
      for (int64_t i = 0; i < result.rows; ++i) {
        for (int64_t j = 0; j < result.columns; ++j) {
          const Value num = FromFmpz(fmpq_mat_entry_num(m, i, j)), den = FromFmpz(fmpq_mat_entry_den(m, i, j));
          result.At(i, j) = IntegerValue(0);
          IntDivInt(*result.At(i, j), *num->numerator.number, *den->numerator.number);
        }
      }
      return result;
    };
    ExpectProducts(fromFmpq(fa), fromFmpq(fb), fromFmpq(fc), "Q", s);
    fmpq_mat_clear(fa);
    fmpq_mat_clear(fb);
    fmpq_mat_clear(fc);
  }
}

// The product over a field, entry by entry: an exclusive-or sum of field products.
Matrix FieldProduct(const Matrix& a, const Matrix& b, int32_t (*multiply)(int32_t, int32_t)) {
  Matrix product(a.rows, b.columns);
  for (int64_t i = 0; i < a.rows; ++i) {
    for (int64_t j = 0; j < b.columns; ++j) {
      uint32_t sum = 0;
      for (int64_t k = 0; k < a.columns; ++k) {
        sum ^= multiply(a.At(i, k).numerator.number->word, b.At(k, j).numerator.number->word);
      }
      product.At(i, j) = RingIntegerValue(sum);
    }
  }
  return product;
}

TEST_F(MatrixProductTest, FieldsAgreeWithTheirDefinitions) {
  for (const int32_t field : {256, 65536}) {
    ModularRing(field);
    for (const Shape& s : kShapes) {
      auto element = [&] { return RingIntegerValue(static_cast<int64_t>(n_randint(state, field))); };
      const Matrix a = RandomMatrix(s.r, s.n, state, element), b = RandomMatrix(s.n, s.c, state, element);
      ExpectProducts(a, b, FieldProduct(a, b, field == 256 ? test::Multiply8 : test::Multiply16),
                     "GF(" + std::to_string(field) + ")", s);
    }
    ConvertToRationalRing(nullptr);
  }
}

// Entries that are polynomials in x and y (and numbers), over Z and Z/p, against sums of FLINT's
// products.
TEST_F(MatrixProductTest, PolynomialsAgreeWithFlint) {
  for (const int32_t m : {0, 1000003}) {
    if (m != 0) ModularRing(m);
    auto check = [&](auto* ctx) {
      using Owned = flint::OwnedFor<std::remove_cv_t<std::remove_pointer_t<decltype(ctx)>>>;
      for (const Shape& s : {Shape{2, 3, 2}, Shape{4, 5, 3}}) {
        std::vector<std::unique_ptr<Owned>> fa, fb;
        auto entry = [&](std::vector<std::unique_ptr<Owned>>& store) {
          store.push_back(std::make_unique<Owned>(ctx));
          flint::Random(store.back()->f, state, 4, 3, 20, ctx);
          Value v(TakeQuoly());
          SetFromFraction(*v, Fraction{store.back()->Ours(), nullptr});
          return v;
        };
        const Matrix a = RandomMatrix(s.r, s.n, state, [&] { return entry(fa); });
        const Matrix b = RandomMatrix(s.n, s.c, state, [&] { return entry(fb); });
        Matrix expected(s.r, s.c);
        for (int64_t i = 0; i < s.r; ++i) {
          for (int64_t j = 0; j < s.c; ++j) {
            Owned sum(ctx), term(ctx), x(ctx), y(ctx);
            for (int64_t k = 0; k < s.n; ++k) {
              ToFlint(x.f, FractionView(a.At(i, k)).numerator, ctx);
              ToFlint(y.f, FractionView(b.At(k, j)).numerator, ctx);
              flint::Mul(term.f, x.f, y.f, ctx);
              flint::Add(sum.f, sum.f, term.f, ctx);
            }
            expected.At(i, j) = Value(TakeQuoly());
            SetFromFraction(*expected.At(i, j), Fraction{sum.Ours(), nullptr});
          }
        }
        ExpectProducts(a, b, expected, m == 0 ? "Z[x, y]" : "Z/1000003[x, y]", s);
      }
    };
    if (m == 0) {
      fmpz_mpoly_ctx_t ctx;
      fmpz_mpoly_ctx_init(ctx, 2, ORD_LEX);
      check(ctx);
      fmpz_mpoly_ctx_clear(ctx);
    } else {
      nmod_mpoly_ctx_t ctx;
      nmod_mpoly_ctx_init(ctx, 2, ORD_LEX, m);
      check(ctx);
      nmod_mpoly_ctx_clear(ctx);
      ConvertToRationalRing(nullptr);
    }
  }
}

Matrix Zeros(int64_t r, int64_t c) {
  Matrix m(r, c);
  for (Value& v : m.entries) v = IntegerValue(0);
  return m;
}

// A value read from a polynomial in x and y.
Value PolyValue(const std::string& text) {
  Value v(TakeQuoly());
  SetFromFraction(*v, Fraction{ParsePoly(text), nullptr});
  return v;
}

// A matrix from rows of polynomials.
Matrix MatrixOf(const std::vector<std::vector<std::string>>& rows) {
  Matrix m(static_cast<int64_t>(rows.size()), static_cast<int64_t>(rows[0].size()));
  for (int64_t i = 0; i < m.rows; ++i) {
    for (int64_t j = 0; j < m.columns; ++j) m.At(i, j) = PolyValue(rows[i][j]);
  }
  return m;
}

// The edge cases: one final reduction over Z/7; a sparse matrix times its inverse is the sparse
// identity (no zero stored); quotients; squaring an operand in place; the size limit.
TEST_F(MatrixProductTest, EdgeCases) {
  ModularRing(7);
  ExpectProducts(MatrixOf({{"3", "4"}}), MatrixOf({{"5"}, {"6"}}), MatrixOf({{"4"}}), "Z/7", {1, 2, 1});
  ConvertToRationalRing(nullptr);
  const Matrix a = MatrixOf({{"1", "2", "0"}, {"0", "1", "0"}, {"0", "0", "-1"}});
  const Matrix inverse = MatrixOf({{"1", "-2", "0"}, {"0", "1", "0"}, {"0", "0", "-1"}});
  ExpectProducts(a, inverse, MatrixOf({{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "1"}}), "Z", {3, 3, 3});
  Matrix quotients(1, 2), polys = MatrixOf({{"x"}, {"y"}});
  quotients.At(0, 0) = IntegerValue(0);
  quotients.At(0, 1) = IntegerValue(0);
  QuolyDiv(*quotients.At(0, 0), *PolyValue("1"), *PolyValue("x"));
  QuolyDiv(*quotients.At(0, 1), *PolyValue("x"), *PolyValue("y"));
  ExpectProducts(quotients, polys, MatrixOf({{"x+1"}}), "Q(x, y)", {1, 2, 1});
  for (const bool sparse : {false, true}) {
    ArrayOperand square;
    MakeOperand(square, MatrixOf({{"1", "2"}, {"3", "4"}}), sparse);
    MatrixProduct(square, square);
    ExpectMatrix(square, MatrixOf({{"7", "10"}, {"15", "22"}}), sparse ? "sparse squared" : "dense squared");
  }
  ArrayOperand column, row;
  MakeOperand(column, Zeros(251, 1), false);
  MakeOperand(row, Zeros(1, 250), true);
  test::ExpectError(43, [&] { MatrixProduct(column, row); });
}

// Integer mode forms the dense product in 32-bit words that wrap, outside modular arithmetic
// (70000^2 + 15 = 2^32 + 605032719), as plain words do; the forms with a sparse operand use the
// number routines, exactly. An entry that is not a number is error 227.
TEST_F(MatrixProductTest, IntegerModeWrapsDenseSums) {
  const Matrix a = MatrixOf({{"70000", "3"}, {"-70000", "0"}}), b = MatrixOf({{"70000"}, {"5"}});
  const Matrix wrapped = MatrixOf({{"605032719"}, {"-605032704"}});
  const Matrix exact = MatrixOf({{"4900000015"}, {"-4900000000"}});
  IntegerMode = true;
  for (const bool leftSparse : {false, true}) {
    for (const bool rightSparse : {false, true}) {
      ArrayOperand left, right;
      MakeOperand(left, a, leftSparse);
      MakeOperand(right, b, rightSparse);
      MatrixProduct(left, right);
      const bool dense = !leftSparse && !rightSparse;
      ExpectMatrix(left, dense ? wrapped : exact, Label("integer mode", {2, 2, 1}, leftSparse, rightSparse));
    }
  }
  IntegerMode = false;
  test::ScopedRing words(test::PlainWords());
  const Matrix wa = MatrixOf({{"70000", "3"}}), wb = MatrixOf({{"70000"}, {"5"}});
  ArrayOperand left, right;
  MakeOperand(left, wa, false);
  MakeOperand(right, wb, false);
  MatrixProduct(left, right);
  EXPECT_EQ(left.table[0]->numerator.number->word, 605032719);
}

TEST_F(MatrixProductTest, IntegerModeNeedsNumbers) {
  ArrayOperand left, right;
  MakeOperand(left, MatrixOf({{"x"}}), false);
  MakeOperand(right, MatrixOf({{"1"}}), false);
  IntegerMode = true;
  test::ExpectError(227, [&] { MatrixProduct(left, right); });
}

// A^n against FLINT's powers over Z/p and Z, dense and sparse, and the identity for n = 0.
TEST_F(MatrixProductTest, PowersAgreeWithFlint) {
  const int64_t kExponents[] = {0, 1, 2, 5, 13, 100};
  for (const int32_t m : {0, 92000099}) {
    if (m != 0) ModularRing(m);
    for (const int64_t size : {1, 6}) {
      for (const int64_t n : kExponents) {
        if (m == 0 && n > 13) continue;
        Matrix a(size, size), expected(size, size);
        if (m == 0) {
          fmpz_mat_t fa, fp;
          fmpz_mat_init(fa, size, size);
          fmpz_mat_init(fp, size, size);
          fmpz_mat_randbits(fa, state, 8);
          fmpz_mat_pow(fp, fa, n);
          a = FromFmpz(fa);
          expected = FromFmpz(fp);
          fmpz_mat_clear(fa);
          fmpz_mat_clear(fp);
        } else {
          nmod_mat_t fa, fp;
          nmod_mat_init(fa, size, size, m);
          nmod_mat_init(fp, size, size, m);
          nmod_mat_randtest(fa, state);
          nmod_mat_pow(fp, fa, n);
          a = FromNmod(fa);
          expected = FromNmod(fp);
          nmod_mat_clear(fa);
          nmod_mat_clear(fp);
        }
        for (const bool sparse : {false, true}) {
          const std::string label = (m == 0 ? "Z" : "Z/92000099") + std::string(sparse ? ", sparse" : ", dense") +
                                    ", power " + std::to_string(n) + " of size " + std::to_string(size);
          ArrayOperand power;
          MakeOperand(power, a, sparse);
          const int inUse = WorkArraysInUse();
          Guarded(label, [&] { MatrixPower(power, n); });
          ExpectMatrix(power, expected, label);
          EXPECT_EQ(power.IsSparse(), sparse) << label;
          EXPECT_EQ(WorkArraysInUse(), inUse) << label;
          ReleaseAllWorkArrays();
        }
      }
    }
    if (m != 0) ConvertToRationalRing(nullptr);
  }
}

// Powers of a matrix of polynomials, against repeated products of FLINT polynomials.
TEST_F(MatrixProductTest, PowersOfPolynomialMatrices) {
  const Matrix a = MatrixOf({{"x", "1"}, {"y", "x-y"}});
  const Matrix cube = MatrixOf({{"x^3+2*x*y+x*y-y^2", "x^2+x*(x-y)+y+(x-y)^2"},
                                {"y*(x^2+y)+(x-y)*(x*y+y*(x-y))", "x*y+y*(x-y)+(x-y)*(y+(x-y)^2)"}});
  for (const bool sparse : {false, true}) {
    ArrayOperand power;
    MakeOperand(power, a, sparse);
    MatrixPower(power, 3);
    ExpectMatrix(power, cube, sparse ? "sparse cube" : "dense cube");
  }
}

// A value of p for PolyAtMatrix.
void ExpectPolyAtMatrix(const Quoly& p, const Matrix& a, const Matrix& expected, const std::string& label) {
  for (const bool sparse : {false, true}) {
    ArrayOperand operand;
    MakeOperand(operand, a, sparse);
    const int inUse = WorkArraysInUse();
    Guarded(label, [&] { PolyAtMatrix(p, operand); });
    ExpectMatrix(operand, expected, label + (sparse ? ", sparse" : ", dense"));
    EXPECT_EQ(operand.IsSparse(), sparse) << label;
    EXPECT_EQ(WorkArraysInUse(), inUse) << label;
    ReleaseAllWorkArrays();
  }
}

TEST_F(MatrixProductTest, PolynomialsAtMatrices) {
  const Matrix jordan = MatrixOf({{"1", "1"}, {"0", "1"}});
  ExpectPolyAtMatrix(*PolyValue("x^2-2*x+1"), jordan, MatrixOf({{"0", "0"}, {"0", "0"}}), "(x - 1)^2");
  const Matrix three = MatrixOf({{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "10"}});
  const Matrix fiveI = MatrixOf({{"5", "0", "0"}, {"0", "5", "0"}, {"0", "0", "5"}});
  ExpectPolyAtMatrix(*PolyValue("5"), three, fiveI, "5");
  ExpectPolyAtMatrix(*PolyValue("y+1"), three, MatrixOf({{"y+1", "0", "0"}, {"0", "y+1", "0"}, {"0", "0", "y+1"}}),
                     "y + 1");
  ExpectPolyAtMatrix(*PolyValue("0"), three, MatrixOf({{"0", "0", "0"}, {"0", "0", "0"}, {"0", "0", "0"}}), "0");
  // A rational number outside word mode is a scalar too.
  Value half = IntegerValue(0);
  IntDivInt(*half, NumOne, NumTwo);
  Matrix halfI(2, 2);
  for (int64_t k = 0; k < 4; ++k) halfI.entries[k] = Value(k % 3 == 0 ? CopyValue(*half) : NewIntegerValue(0));
  ExpectPolyAtMatrix(*half, jordan, halfI, "1/2");
}

// The value of a FLINT integer in the current ground ring.
Value RingValue(const fmpz_t v) {
  return WordMode ? RingIntegerValue(static_cast<int64_t>(fmpz_fdiv_ui(v, Modulus))) : FromFmpz(v);
}

// p(A) for polynomials whose exponents leave gaps (powers inside Horner's scheme) and whose
// coefficients involve y, against sums of FLINT's matrix powers, over Z and Z/p: p = sum of
// (c + d y) x^e over the terms (c, d, e); the expected entries are read from text.
TEST_F(MatrixProductTest, HornerAgreesWithFlintPowers) {
  struct Term {
    int c, d, e;
  };
  const std::vector<std::vector<Term>> kCases = {{{3, 0, 5}, {-2, 0, 3}, {7, 0, 0}},
                                                 {{1, 0, 4}},
                                                 {{1, 0, 1}},
                                                 {{-1, 0, 7}, {1, 0, 6}, {1, 0, 1}},
                                                 {{2, 0, 3}, {1, 0, 2}, {-5, 0, 1}, {-1, 0, 0}},
                                                 {{1, 1, 2}, {0, 1, 0}},
                                                 {{0, 2, 3}, {4, -1, 1}}};
  constexpr int64_t kSize = 4;
  for (const int32_t m : {0, 1000003}) {
    if (m != 0) ModularRing(m);
    for (const std::vector<Term>& terms : kCases) {
      fmpz_mat_t fa, power;
      fmpz_mat_init(fa, kSize, kSize);
      fmpz_mat_init(power, kSize, kSize);
      fmpz_mat_randbits(fa, state, 4);
      Matrix a(kSize, kSize);
      std::vector<std::string> entries(kSize * kSize, "0");
      std::string p;
      for (const Term& t : terms) {
        std::string coefficient("(");
        coefficient.append(std::to_string(t.c)).append("+").append(std::to_string(t.d)).append("*y)");
        p.append("+").append(coefficient).append("*x^").append(std::to_string(t.e));
        fmpz_mat_pow(power, fa, t.e);
        for (int64_t k = 0; k < kSize * kSize; ++k) {
          char* text = fmpz_get_str(nullptr, 10, fmpz_mat_entry(power, k % kSize, k / kSize));
          entries[k].append("+").append(coefficient).append("*(").append(text).append(")");
          flint_free(text);
        }
      }
      Matrix expected(kSize, kSize);
      for (int64_t k = 0; k < kSize * kSize; ++k) {
        a.entries[k] = RingValue(fmpz_mat_entry(fa, k % kSize, k / kSize));
        expected.entries[k] = PolyValue(entries[k]);
      }
      ExpectPolyAtMatrix(*PolyValue(p), a, expected, p + (m == 0 ? " over Z" : " over Z/1000003"));
      fmpz_mat_clear(fa);
      fmpz_mat_clear(power);
    }
    if (m != 0) ConvertToRationalRing(nullptr);
  }
}

TEST_F(MatrixProductTest, PolyAtMatrixErrors) {
  ArrayOperand operand;
  MakeOperand(operand, MatrixOf({{"1", "2", "3"}, {"4", "5", "6"}}), false);
  test::ExpectError(174, [&] { PolyAtMatrix(*PolyValue("x+1"), operand); });
  MakeOperand(operand, MatrixOf({{"1", "2"}, {"3", "4"}}), false);
  Value quotient = IntegerValue(0);
  QuolyDiv(*quotient, *PolyValue("1"), *PolyValue("x+1"));
  test::ExpectError(186, [&] { PolyAtMatrix(*quotient, operand); });
  // A negative power of a singular matrix: its inverse does not exist.
  MakeOperand(operand, MatrixOf({{"1", "2"}, {"2", "4"}}), false);
  test::ExpectError(44, [&] { MatrixPower(operand, -1); });
}

}  // namespace
}  // namespace zandrel
