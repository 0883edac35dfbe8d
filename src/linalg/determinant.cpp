// The determinant driver. Methods that come later are not chosen yet: the interpolation methods
// (Gauss-Bareiss takes the polynomial matrices that are not light), the sparse methods (a sparse
// matrix is spread into a dense table) and the integer phase one that would follow a declining
// Chinese-remainder determinant (Gauss-Bareiss on the integer matrix, exact as well, stands in for
// it).
#include "linalg/determinant.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "core/errors.h"
#include "core/settings.h"
#include "linalg/crt_determinant.h"
#include "linalg/dense_minors.h"
#include "linalg/division_free.h"
#include "linalg/gauss_elimination.h"
#include "linalg/matrix_operands.h"
#include "linalg/word_elimination.h"
#include "linalg/word_ring.h"
#include "numbers/ring/ground_ring.h"
#include "poly/poly_modout.h"
#include "poly/poly_vars.h"
#include "value/quoly_arith.h"
#include "value/quoly_poly.h"
#include "value/quoly_divide.h"

namespace zandrel {

namespace {

constexpr int kSingularMatrixError = 44;
constexpr int kInexactFactorError = 305;
constexpr int kSparseInverseModulusError = 36;

// ---- Classification ----------------------------------------------------------------------------

struct Classification {
  bool allNumbers = true;   // no polynomial, quotient or rational number
  bool noFractions = true;  // no value with a denominator (a rational number has one)
  EntryKind kind = EntryKind::General;
};

Classification Classify(Quoly* const* table, int64_t n) {
  Classification c;
  for (int64_t k = 0; k < n * n; ++k) {
    c.allNumbers = c.allNumbers && table[k]->isNumber;
    c.noFractions = c.noFractions && table[k]->denominator == nullptr;
  }
  if (c.allNumbers) c.kind = ModularRing ? EntryKind::ModularNumbers : EntryKind::Integers;
  return c;
}

// The size at or below which a remaining block is expanded by minors.
int64_t MinorsCutoff(const Classification& c, int64_t n) {
  if (detcutoff >= 0) return std::min<int64_t>(detcutoff, kMaxMinorsSize);
  if (c.allNumbers || n <= 2) return 2;
  if (n <= 5) return n - 1;
  return n == 6 ? 4 : 0;
}

// ---- Words -------------------------------------------------------------------------------------

std::vector<uint32_t> RowMajorWords(const WordRing& ring, Quoly* const* table, int64_t n) {
  std::vector<uint32_t> words(static_cast<size_t>(n * n));
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) words[i * n + j] = EntryWord(ring, *table[i + j * n]);
  }
  return words;
}

Value WordDeterminantOf(Quoly* const* table, int64_t n) {
  const WordRing ring = CurrentWordRing();
  std::vector<uint32_t> words = RowMajorWords(ring, table, n);
  return WordValue(ring, WordDeterminant(ring, words.data(), n));
}

// The slot takes the value over; its old value goes back.
void Replace(Quoly*& slot, Quoly* value) {
  Quoly* old = slot;
  slot = value;
  GiveQuoly(old);
}

// table := its inverse over Z/m or GF(2^k); error 44 when the determinant is not a unit.
void WordInverseOf(Quoly** table, int64_t n) {
  const WordRing ring = CurrentWordRing();
  std::vector<uint32_t> words = RowMajorWords(ring, table, n);
  if (!WordInverse(ring, words.data(), n)) ReportError(kSingularMatrixError);
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = 0; j < n; ++j) Replace(table[i + j * n], WordValue(ring, words[i * n + j]).release());
  }
}

// ---- Dense determinants ------------------------------------------------------------------------

bool IntegerEntries(const Classification& c) { return c.allNumbers && !WordMode; }

Value IntegerMatrixDeterminant(Quoly** table, int64_t n) {
  if (std::optional<NumberRecord> det = IntegerDeterminant(table, n)) return NumberValue(std::move(*det));
  return GaussBareissDeterminant(table, n);
}

// ---- Suspending the modding polynomials that make no field -------------------------------------

// The exact divisions of elimination hold among polynomials, not modulo a polynomial that makes no
// field: such modding polynomials are suspended while a method runs, and its results are reduced
// afterwards. The field levels stay reduced.
class ModOutSuspension {
 public:
  ModOutSuspension() : active_(NonFieldModOut && !PolymoddingSuspended) {
    if (active_) SuspendPolymodding();
  }
  ~ModOutSuspension() {
    if (active_) ResumePolymodding();
  }
  ModOutSuspension(const ModOutSuspension&) = delete;
  ModOutSuspension& operator=(const ModOutSuspension&) = delete;

 private:
  bool active_;
};

OwnedPoly ReducedCopy(const PolyNode* p) {
  OwnedPoly copy(CopyPoly(p));
  UpdateOwned(copy, [](PolyNode*& x) { ReduceAllLevels(PolyVarList, x); });
  return copy;
}

// A value made while modding was suspended, brought back into the reduced form.
void ReduceAfterSuspension(Quoly& value) {
  if (value.isNumber || value.isRational) return;
  Fraction f{ReducedCopy(value.numerator.poly), value.denominator != nullptr ? ReducedCopy(value.denominator) : nullptr};
  if (f.denominator != nullptr && PolyIsZero(f.denominator.get())) {
    WriteLine(" On converting a quoly to poly-mod-out, a denominator became 0.");
    WriteLine(" The quoly was set to 0.");
    return SetValueToInteger(value, 0);
  }
  SetFromFraction(value, std::move(f));
}

Value ChooseDeterminantMethod(Quoly** table, int64_t n, bool knownFactor);

Value DenseDeterminant(Quoly** table, int64_t n, bool knownFactor) {
  const bool suspend = NonFieldModOut && !PolymoddingSuspended && MinorsCutoff(Classify(table, n), n) < n;
  if (!suspend) return ChooseDeterminantMethod(table, n, knownFactor);
  Value det;
  {
    ModOutSuspension suspension;
    det = ChooseDeterminantMethod(table, n, knownFactor);
  }
  ReduceAfterSuspension(*det);
  return det;
}

Value ChooseDeterminantMethod(Quoly** table, int64_t n, bool knownFactor) {
  const Classification c = Classify(table, n);
  if (c.allNumbers && detcutoff < 0 && n > 3) {
    if (ModularRing) return WordDeterminantOf(table, n);
    if (IntegerEntries(c) && !knownFactor) return IntegerMatrixDeterminant(table, n);
  }
  bool useBareiss = GaussBareiss == 1 && c.noFractions;
  // A light matrix is eliminated fraction-free. So, until the interpolation methods come, are
  // the heavier ones they would take: elimination into quotients is far slower on them.
  if (c.noFractions && detcutoff < 0 && n > 3) useBareiss = true;
  // Gauss-Bareiss divides by earlier pivots, which a composite modulus may not allow. There
  // standard elimination takes unit pivots only among numbers, and a matrix of polynomials, whose
  // pivots would have to be divided by, is expanded without division.
  const bool composite = ModularRing && !FiniteField && !ModulusIsPrime;
  if (composite && c.kind == EntryKind::General) return DivisionFreeDeterminant(table, n);
  if (useBareiss && !composite) return GaussBareissDeterminant(table, n);
  return StandardDeterminant(table, n, c.kind, MinorsCutoff(c, n));
}

// det / factor, exactly (error 305 otherwise).
Value DivideOutFactor(Value det, const Quoly& factor) {
  // Fractions, and numbers of a modular ring, divide exactly whenever the factor is invertible.
  if (det->denominator != nullptr || factor.denominator != nullptr || (det->isNumber && factor.isNumber && WordMode)) {
    QuolyDiv(*det, *det, factor);
    return det;
  }
  Value quotient;
  if (!TrialDivide(*det, factor, &quotient, false)) ReportError(kInexactFactorError);
  return quotient;
}

// ---- Operands ----------------------------------------------------------------------------------

// The operand's dense table, holding values of its own.
Quoly** PrivateTable(ArrayOperand& op) {
  SetUnsetElements(op);
  if (op.owned) return op.table;
  std::vector<Value> copies;
  copies.reserve(static_cast<size_t>(op.elementCount));
  for (int64_t k = 0; k < op.elementCount; ++k) copies.emplace_back(CopyValue(*op.table[k]));
  for (int64_t k = 0; k < op.elementCount; ++k) op.table[k] = copies[k].release();
  op.owned = true;
  return op.table;
}

// dense := the sparse operand as a dense table of its own (zeros where it has no entry). Sparse
// methods come later; a matrix too large for a work array cannot be done yet.
void SpreadSparse(const ArrayOperand& op, ArrayOperand& dense) {
  const int64_t n = op.rows;
  if (n * n > kMaxDenseElements) ReportNotImplemented();
  StartDenseResult(dense, n, n);
  const SparseRowIndex rows(op.sparse, n);
  for (int64_t i = 0; i < n; ++i) {
    for (const ColmNode* node = rows.Head(i); node != nullptr; node = node->next) {
      dense.table[i + (node->column - 1) * n] = CopyValue(*node->value);
    }
  }
  for (int64_t k = 0; k < n * n; ++k) {
    if (dense.table[k] == nullptr) dense.table[k] = NewIntegerValue(0);
  }
}

// op := the dense matrix as sparse rows without its zeros.
void GatherSparse(ArrayOperand& op, ArrayOperand& dense) {
  const int64_t n = dense.rows;
  PendingSparseRows rows(n);
  const SparseRowIndex heads(rows.rows, n);
  for (int64_t i = 0; i < n; ++i) {
    ColmNode** tail = &heads.Head(i);
    for (int64_t j = 0; j < n; ++j) {
      Quoly*& slot = dense.table[i + j * n];
      if (QuolyIsZero(*slot)) continue;
      *tail = TakeColmNode(static_cast<int32_t>(j + 1), slot, nullptr);
      slot = nullptr;
      tail = &(*tail)->next;
    }
  }
  ArrayOperand sparse;
  SetSparseResult(sparse, rows.Release(), n, n);
  DiscardOperand(dense);
  TakeMatrix(op, sparse);
}

// The power parameter says the determinant is a perfect power: of use only over Z or Z/p, an odd
// power prime to p - 1, an even one a power of 2 with p = 3 mod 4.
void CheckPowerParameter(int32_t power) {
  const int64_t p = std::abs(int64_t{power});
  if (p < 2 || !WordMode) return;
  if (!ModularRing || FiniteField || !ModulusIsPrime) return ReportWarning(" ", 3);
  if (p % 2 == 1) {
    if (std::gcd(int64_t{Modulus} - 1, p) != 1) ReportWarning(" ", 5);
    return;
  }
  if (!std::has_single_bit(static_cast<uint64_t>(p)) || Modulus % 4 != 3) ReportWarning(" ", 4);
}

// ---- Inverses ------------------------------------------------------------------------------------

// The values of a table being filled, given back unless handed over.
struct PendingTable {
  std::vector<Quoly*> slots;
  explicit PendingTable(int64_t count) : slots(static_cast<size_t>(count), nullptr) {}
  ~PendingTable() {
    for (Quoly*& q : slots) {
      if (q != nullptr) GiveQuoly(q);
    }
  }
  PendingTable(const PendingTable&) = delete;
  PendingTable& operator=(const PendingTable&) = delete;
  // table := the pending values, the old ones given back.
  void MoveInto(Quoly** table) {
    for (size_t k = 0; k < slots.size(); ++k) Replace(table[k], std::exchange(slots[k], nullptr));
  }
};

// A message on a line of its own, indented by the nesting of the methods that report.
void WriteIndented(std::string_view text) {
  WriteLineEnd();
  WriteText(std::string(3 * ProgressDepth, ' '));
  WriteText(text);
  FlushOutput();
}

// table := its adjoint, or with `invert` its inverse, by Chinese remaindering; false when the
// method gives up. A zero determinant is error 44.
bool AdjointByPrimes(Quoly** table, int64_t n, bool invert) {
  std::optional<NumberRecord> det = IntegerDeterminant(table, n);
  if (det && NumEqual(**det, NumZero)) ReportError(kSingularMatrixError);
  PendingTable output(n * n);
  if (!det || !AdjointByCrt(table, n, **det, invert, output.slots.data())) {
    WriteIndented("Abandon adjoint-CRT method (too many primes). ");
    return false;
  }
  output.MoveInto(table);
  return true;
}

bool AdjointCrtApplies(const Classification& c, int64_t n) { return IntegerEntries(c) && AdjointCRT && n > 3; }

void ChooseInverseMethod(Quoly** table, int64_t n, bool adjointCrt);

// table := its inverse; the adjoint-CRT method is tried first when `adjointCrt` allows it.
void InvertDense(Quoly** table, int64_t n, bool adjointCrt) {
  if (!NonFieldModOut || PolymoddingSuspended) return ChooseInverseMethod(table, n, adjointCrt);
  {
    ModOutSuspension suspension;
    ChooseInverseMethod(table, n, adjointCrt);
  }
  for (int64_t k = 0; k < n * n; ++k) ReduceAfterSuspension(*table[k]);
}

void ChooseInverseMethod(Quoly** table, int64_t n, bool adjointCrt) {
  const Classification c = Classify(table, n);
  if (c.kind == EntryKind::ModularNumbers) return WordInverseOf(table, n);
  if (adjointCrt && AdjointCrtApplies(c, n)) {
    if (InformativeComments) WriteIndented("All integers; adjoint-CRT Method; first compute det: ");
    if (AdjointByPrimes(table, n, true)) return;
  }
  if (!StandardInverse(table, n, c.kind)) ReportError(kSingularMatrixError);
}

}  // namespace

Value Determinant(ArrayOperand& op, const DeterminantOptions& options) {
  Value det;
  if (op.IsSparse()) {
    CheckPowerParameter(options.power);
    ArrayOperand dense;
    SpreadSparse(op, dense);
    det = DenseDeterminant(dense.table, op.rows, options.knownFactor != nullptr);
    DiscardOperand(dense);
  } else {
    det = DenseDeterminant(PrivateTable(op), op.rows, options.knownFactor != nullptr);
  }
  if (options.knownFactor != nullptr) det = DivideOutFactor(std::move(det), *options.knownFactor);
  return det;
}

void InvertMatrix(ArrayOperand& op) {
  if (!op.IsSparse()) return InvertDense(PrivateTable(op), op.rows, true);
  if (ModularRing && op.rows >= Modulus) ReportError(kSparseInverseModulusError);
  ArrayOperand dense;
  SpreadSparse(op, dense);
  InvertDense(dense.table, dense.rows, true);
  GatherSparse(op, dense);
}

void AdjointMatrix(ArrayOperand& op) {
  Quoly** table = PrivateTable(op);
  const int64_t n = op.rows;
  const bool adjointCrt = AdjointCrtApplies(Classify(table, n), n);
  if (adjointCrt && AdjointByPrimes(table, n, false)) return;
  // adj(a) = det(a) a^-1, the determinant taken from a copy before the inverse replaces a.
  PendingTable copy(n * n);
  for (int64_t k = 0; k < n * n; ++k) copy.slots[k] = CopyValue(*table[k]);
  const Value det = DenseDeterminant(copy.slots.data(), n, false);
  if (QuolyIsZero(*det)) ReportError(kSingularMatrixError);
  InvertDense(table, n, !adjointCrt);
  for (int64_t k = 0; k < n * n; ++k) QuolyMult(*table[k], *table[k], *det);
}

}  // namespace zandrel
