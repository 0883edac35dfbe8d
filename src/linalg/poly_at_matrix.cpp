// A polynomial p evaluated at a square matrix A by Horner's scheme over the terms of p in the
// level-1 variable x: for p = c1 x^e1 + ... + ct x^et (e1 > ... > et),
//   p(A) = ((c1 A^(e1 - e2) + c2 I) A^(e2 - e3) + c3 I) ... A^et,
// each coefficient a number or a polynomial in the older variables, used as a scalar.
#include <utility>
#include <vector>

#include "core/errors.h"
#include "linalg/matrix_operands.h"
#include "linalg/matrix_product.h"
#include "numbers/ring/ground_ring.h"
#include "value/quoly_arith.h"

namespace zandrel {

namespace {

constexpr int kDenominatorError = 186;
constexpr int kNotSquareError = 174;

struct Term {
  int32_t exponent;
  Value coefficient;
};

// A coefficient of p's outermost list as a value: a number, or a polynomial in the older
// variables wrapped in an exponent-0 node, so that it has the full set of levels.
Value CoefficientValue(const PolyNode& term) {
  if (term.isNumber) return NumberValue(CopyNumberRecord(*term.coefficient.number));
  Value value(TakeQuoly());
  OwnedPoly coefficient(CopyPoly(term.coefficient.poly));
  PolyNode* wrapper = TakePolyNode();
  wrapper->exponent = 0;
  wrapper->coefficient.poly = coefficient.release();
  value->numerator.poly = wrapper;
  return value;
}

std::vector<Term> TermsOf(const Quoly& p) {
  std::vector<Term> terms;
  for (const PolyNode* node = p.numerator.poly; node != nullptr; node = node->next) {
    terms.push_back({node->exponent, CoefficientValue(*node)});
  }
  return terms;
}

// Whether p is a scalar for the evaluation: it does not involve the level-1 variable.
bool IsConstantIn1(const Quoly& p) {
  if (p.isNumber || p.isRational) return true;
  const PolyNode* list = p.numerator.poly;
  return list->next == nullptr && list->exponent == 0;
}

// result := c * a, as new values; a sparse result keeps no zero product.
void ScaledCopy(ArrayOperand& result, const ArrayOperand& a, const Quoly& c) {
  const int64_t n = a.rows;
  if (!a.IsSparse()) {
    StartDenseResult(result, n, n);
    for (int64_t k = 0; k < n * n; ++k) {
      Value product = IntegerValue(0);
      QuolyMult(*product, *a.table[k], c);
      result.table[k] = product.release();
    }
    return;
  }
  PendingSparseRows rows(n);
  const SparseRowIndex source(a.sparse, n), target(rows.rows, n);
  for (int64_t i = 0; i < n; ++i) {
    ColmNode** tail = &target.Head(i);
    for (const ColmNode* node = source.Head(i); node != nullptr; node = node->next) {
      Value product = IntegerValue(0);
      QuolyMult(*product, *node->value, c);
      if (QuolyIsZero(*product)) continue;
      *tail = TakeColmNode(node->column, product.get(), nullptr);
      product.release();
      tail = &(*tail)->next;
    }
  }
  SetSparseResult(result, rows.Release(), n, n);
}

// Every element of an owned matrix multiplied by c, in place; sparse entries that become 0 go.
void Scale(ArrayOperand& m, const Quoly& c) {
  if (!m.IsSparse()) {
    for (int64_t k = 0; k < m.elementCount; ++k) QuolyMult(*m.table[k], *m.table[k], c);
    return;
  }
  const SparseRowIndex rows(m.sparse, m.rows);
  for (int64_t i = 0; i < m.rows; ++i) {
    for (ColmNode** link = &rows.Head(i); *link != nullptr;) {
      ColmNode* node = *link;
      QuolyMult(*node->value, *node->value, c);
      if (!QuolyIsZero(*node->value)) {
        link = &node->next;
        continue;
      }
      *link = node->next;
      GiveQuoly(node->value);
      GiveColmNode(node);
    }
  }
}

// c added to every diagonal element of an owned matrix; a sparse diagonal entry is created
// where it is absent and removed where it becomes 0.
void AddToDiagonal(ArrayOperand& m, const Quoly& c) {
  const int64_t n = m.rows;
  if (!m.IsSparse()) {
    for (int64_t k = 0; k < n; ++k) {
      Value addend(CopyValue(c));
      QuolyAdd(*m.table[k * (n + 1)], *addend);
    }
    return;
  }
  if (QuolyIsZero(c)) return;
  const SparseRowIndex rows(m.sparse, n);
  for (int64_t i = 0; i < n; ++i) {
    const auto column = static_cast<int32_t>(i + 1);
    ColmNode** link = &rows.Head(i);
    while (*link != nullptr && (*link)->column < column) link = &(*link)->next;
    Value addend(CopyValue(c));
    ColmNode* node = *link;
    if (node == nullptr || node->column != column) {
      *link = TakeColmNode(column, addend.get(), node);
      addend.release();
      continue;
    }
    QuolyAdd(*node->value, *addend);
    if (!QuolyIsZero(*node->value)) continue;
    *link = node->next;
    GiveQuoly(node->value);
    GiveColmNode(node);
  }
}

// power := a^g for g >= 2 or g < 0, in a work array of its own when dense.
void PowerOf(ArrayOperand& power, const ArrayOperand& a, int64_t g) {
  ViewOf(power, a);
  MatrixPower(power, g);
}

// m := m * a^g (g = 0 leaves m as it is).
void MultiplyByPower(ArrayOperand& m, const ArrayOperand& a, int64_t g) {
  if (g == 0) return;
  if (g == 1) return MatrixProduct(m, a);
  ArrayOperand power;
  PowerOf(power, a, g);
  MatrixProduct(m, power);
  DiscardOperand(power);
}

// The gap from a term's exponent to the next one's, or the last exponent itself.
int64_t Gap(const std::vector<Term>& terms, size_t i) {
  const int64_t e = terms[i].exponent;
  return i + 1 < terms.size() ? e - terms[i + 1].exponent : e;
}

// result := p(a) for p with at least one term in x.
void Horner(ArrayOperand& result, const std::vector<Term>& terms, const ArrayOperand& a) {
  const int64_t g = Gap(terms, 0);
  if (g == 1) {
    ScaledCopy(result, a, *terms[0].coefficient);
  } else {
    PowerOf(result, a, g);
    Scale(result, *terms[0].coefficient);
  }
  for (size_t i = 1; i < terms.size(); ++i) {
    AddToDiagonal(result, *terms[i].coefficient);
    MultiplyByPower(result, a, Gap(terms, i));
  }
}

}  // namespace

void PolyAtMatrix(const Quoly& p, ArrayOperand& operand) {
  const bool scalarRational = p.isRational && !WordMode;
  if (!p.isNumber && p.denominator != nullptr && !scalarRational) ReportError(kDenominatorError);
  if (operand.IsScalar() || operand.elementCount != operand.rows * operand.rows) {
    operand.ReleaseElements();
    ReportError(kNotSquareError);
  }
  ArrayOperand result;
  if (IsConstantIn1(p)) {
    ScalarMatrix(result, operand.rows, operand.IsSparse(), p);
  } else {
    SetUnsetElements(operand);
    Horner(result, TermsOf(p), operand);
  }
  MoveMatrix(operand, result);
}

}  // namespace zandrel
