#include "language/builtin_elimination.h"

#include <array>
#include <utility>

#include "language/array_ops.h"
#include "language/builtin_args.h"
#include "language/lexer.h"
#include "linalg/array_store.h"
#include "linalg/echelon.h"
#include "linalg/matrix_operands.h"

namespace zandrel {

namespace {

bool Is(char c) { return CurrentToken.IsChar(c); }

// ---- Arguments ------------------------------------------------------------------------------------

// The matrix: '[' name ']' standing for a whole array.
ArrayReference ReadMatrix(TextInput& in, bool sparseAccepted) {
  ExpectToken(in, '[', 178);
  ArrayReference reference = ReadArrayReference(in);
  if (reference.block.selected) ReportErrorAt(reference.name, 182);
  ExpectToken(in, ']', 24);
  if (reference.array->IsSparse() && !sparseAccepted) ReportErrorAt(reference.name, 242);
  return reference;
}

// '[' name ']' naming an output, an array that is to be created: a name alone.
Token ReadOutputName(TextInput& in) {
  ExpectToken(in, '[', 178);
  const ArrayReference reference = ReadArrayReference(in, true);
  if (reference.entry >= 0) ReportErrorAt(reference.name, 296);
  if (reference.block.selected) ReportErrorAt(reference.name, 182);
  ExpectToken(in, ']', 24);
  return reference.name;
}

MatrixItem ReadItem(TextInput& in, bool expressions) {
  MatrixItem item;
  item.at = CurrentToken;
  if (Is('[')) {
    item.isArray = true;
    item.name = ReadOutputName(in);
    item.at = item.name;
  } else if (expressions) {
    item.value = ExpressionArgument(in);
  } else if (!Is(',') && !Is(')')) {
    ReportError(178);
  }
  return item;
}

// The array a reference named when it was read; arguments evaluated since may have cancelled it
// or given its name to another array (28 then).
ArrayRecord& StillThere(const ArrayReference& reference) {
  ArrayRecord* now = reference.entry >= 0 ? NumberedArray(reference.entry) : FindArray(reference.name.View());
  if (now != reference.array) ReportErrorAt(reference.name, 28);
  return *now;
}

// ---- Results ---------------------------------------------------------------------------------------

// A dense copy of the matrix for a method to work on, unset elements set to 0 (with the warning).
void CopyMatrix(const ArrayReference& reference, Operand& copy) {
  OperandFromReference(reference, copy);
  SetUnsetElements(copy);
}

// The matrix receives the values the method left in the copy.
void WriteBack(const ArrayReference& reference, Operand& copy) {
  const ArrayRecord& array = StillThere(reference);
  if (array.rows != copy.rows || array.elementCount != copy.elementCount) ReportErrorAt(reference.name, 28);
  for (int64_t k = 0; k < copy.elementCount; ++k) {
    Quoly*& slot = StoreSlot(array.firstSlot + k);
    Quoly* old = std::exchange(slot, std::exchange(copy.table[k], nullptr));
    if (old != nullptr) GiveQuoly(old);
  }
}

// An output array: its name (empty when not asked for), its shape, and the table that a method
// fills before the array is created.
struct OutputArray {
  Token name;
  int64_t rows = 0;
  int64_t columns = 0;
  bool oneDimensional = false;
  Operand values;

  // A table of nils for the output named by `item`, if it names one (43 when too large).
  void Prepare(const MatrixItem* item, int64_t r, int64_t c, bool vector = false) {
    if (item == nullptr || !item->isArray) return;
    if (r * c > kMaxDenseElements) ReportErrorAt(item->name, 43);
    name = item->name;
    rows = r;
    columns = c;
    oneDimensional = vector;
    MakeDense(values, rows, rows * columns);
  }
  Quoly** Table() const { return values.table; }

  // The array is created under its name, in place of an array of that name, and takes the values.
  void Store() {
    if (name.length == 0) return;
    if (ArrayRecord* old = FindArray(name.View())) DeleteArray(old);
    const ArrayRecord& array = *CreateDenseArray(name.View(), oneDimensional, rows, columns);
    for (int64_t k = 0; k < rows * columns; ++k) StoreSlot(array.firstSlot + k) = std::exchange(values.table[k], nullptr);
  }
};

const MatrixItem* ItemAt(const MatrixArguments& args, size_t i) {
  return i < args.items.size() ? &args.items[i] : nullptr;
}

}  // namespace

MatrixArguments ReadMatrixArguments(TextInput& in, const MatrixArgumentRules& rules) {
  NextToken(in);
  ExpectToken(in, '(', 177);
  MatrixArguments args;
  args.matrix = ReadMatrix(in, rules.sparseAccepted);
  while (Is(',')) {
    NextToken(in);
    if (static_cast<int>(args.items.size()) == rules.mostItems) ReportError(324);
    args.items.push_back(ReadItem(in, rules.expressions));
  }
  args.end = CurrentToken;
  ExpectToken(in, ')', 70);
  return args;
}

Value BuiltinRedrowech(TextInput& in) {
  const MatrixArguments args = ReadMatrixArguments(in, {4, true, true});
  if (args.items.size() > 2) ReportErrorAt(args.items[2].at, 325);
  for (const MatrixItem& item : args.items) {
    if (!item.isArray) ReportErrorAt(item.at, 178);
  }
  const ArrayRecord& matrix = StillThere(args.matrix);
  if (matrix.IsSparse()) ReportNotImplemented();  // the sparse method works on the rows in place
  const int64_t rows = matrix.rows;
  Operand a;
  CopyMatrix(args.matrix, a);
  std::array<OutputArray, 2> outputs;
  for (size_t i = 0; i < outputs.size(); ++i) outputs[i].Prepare(ItemAt(args, i), rows, rows);
  const int64_t rank = ReducedRowEchelon(a.table, rows, a.Columns(), {outputs[0].Table(), outputs[1].Table()});
  WriteBack(args.matrix, a);
  for (OutputArray& output : outputs) output.Store();
  return RingIntegerValue(rank);
}

Value BuiltinFractionFreeLU(TextInput& in, bool fullPivoting) {
  const MatrixArguments args = ReadMatrixArguments(in, {fullPivoting ? 6 : 4, false, false});
  if (args.items.size() < 2 || !args.items[0].isArray || !args.items[1].isArray) ReportErrorAt(args.end, 323);
  const ArrayRecord& matrix = StillThere(args.matrix);
  const int64_t rows = matrix.rows;
  const int64_t columns = matrix.Columns();
  Operand a;
  CopyMatrix(args.matrix, a);
  // Pivots, L, P, P transposed, Q, Q transposed.
  std::array<OutputArray, 6> outputs;
  outputs[0].Prepare(ItemAt(args, 0), rows, 1, true);
  for (size_t i = 1; i < 4; ++i) outputs[i].Prepare(ItemAt(args, i), rows, rows);
  for (size_t i = 4; i < 6; ++i) outputs[i].Prepare(ItemAt(args, i), columns, columns);
  const LuFactors factors{outputs[0].Table(), outputs[1].Table(), outputs[2].Table(),
                          outputs[3].Table(), outputs[4].Table(), outputs[5].Table()};
  const int64_t rank = FractionFreeLU(a.table, rows, columns, fullPivoting ? LuPivoting::Full : LuPivoting::ByColumns, factors);
  WriteBack(args.matrix, a);
  for (OutputArray& output : outputs) output.Store();
  return RingIntegerValue(rank);
}

}  // namespace zandrel
