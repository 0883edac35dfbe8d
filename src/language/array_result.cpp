/*
 * Keeps the last array result apart from any operand: a header in ResultArray, then either sparse
 * rows or a dense element area of kWorkArrayEntries slots made on first use, with `exists` saying
 * whether a result is held. KeepArrayResult clears the previous result before moving or copying an
 * operand's elements in. CopyArrayResult, ArrayResultView and ArrayResultElementValue read the
 * result back and report error 175 when none is held, while VisitArrayResultValues then visits
 * nothing.
 */
#include "language/array_result.h"

#include <algorithm>
#include <memory>

#include "core/errors.h"
#include "core/text_sink.h"
#include "language/array_elements.h"
#include "language/array_ops.h"
#include "memory/pools.h"

namespace zandrel {

bool ArrayResultPending = false;
ArrayRecord ResultArray{};

namespace {

// The element area of a dense result, made the first time a result is kept.
std::unique_ptr<Quoly*[]> elements;
// A separate flag, because a held result and a cleared one can both leave headers that look alike.
bool exists = false;

// Made once with every slot nil and kept for the session. ClearArrayResult gives back element
// values but never this area.
Quoly** Elements() {
  if (elements == nullptr) elements.reset(new Quoly*[kWorkArrayEntries]());
  return elements.get();
}

}  // namespace

bool ResultArrayExists() { return exists; }

Quoly*& ResultArrayElement(int64_t i, int64_t j) { return Elements()[i + j * ResultArray.rows]; }

// Only the first elementCount slots of the previous result are given back, the slots it can have
// filled.
void ClearArrayResult() {
  if (ResultArray.sparseRows != nullptr) FreeSparseRows(ResultArray.sparseRows);
  if (elements != nullptr) {
    for (int64_t k = 0; k < ResultArray.elementCount; ++k) GiveQuoly(elements[k]);
  }
  ResultArray.rows = 0;
  ResultArray.elementCount = 0;
  ResultArray.oneDimensional = false;
  exists = false;
}

void KeepArrayResult(ArrayOperand& result) {
  if (result.IsScalar()) return;
  // Under the loop below, owned dense elements have their pointers taken, leaving nil in the
  // operand so that its own release frees nothing twice.
  if (!result.IsSparse()) Elements();  // the area exists before anything is given up
  ClearArrayResult();
  if (result.IsSparse()) {
    ResultArray.sparseRows = result.owned ? std::exchange(result.sparse, nullptr)
                                          : CopySparseRows(result.sparse, result.rows);
  } else {
    for (int64_t k = 0; k < result.elementCount; ++k) {
      Quoly*& from = result.table[k];
      elements[k] = !result.owned ? (from != nullptr ? CopyValue(*from) : nullptr) : std::exchange(from, nullptr);
    }
  }
  ResultArray.rows = result.rows;
  ResultArray.elementCount = result.elementCount;
  ResultArray.oneDimensional = result.oneDimensional;
  exists = true;
}

// For a sparse result, MakeSparse first sets out's size and ownership, then its empty rows are
// swapped for a copy. Dense nil elements stay nil, so reading them later gives the usual warning.
void CopyArrayResult(ArrayOperand& out) {
  if (!exists) ReportError(175);
  if (ResultArray.IsSparse()) {
    MakeSparse(out, ResultArray.rows, ResultArray.elementCount);
    FreeSparseRows(out.sparse);
    out.sparse = CopySparseRows(ResultArray.sparseRows, ResultArray.rows);
  } else {
    Quoly** table = MakeDense(out, ResultArray.rows, ResultArray.elementCount);
    for (int64_t k = 0; k < ResultArray.elementCount; ++k) {
      table[k] = elements[k] != nullptr ? CopyValue(*elements[k]) : nullptr;
    }
  }
  out.oneDimensional = ResultArray.oneDimensional;
}

// The view points at the held rows or element area itself, not at a copy, so it is only good until
// the result is next kept or cleared.
ArrayView ArrayResultView() {
  if (!exists) ReportError(175);
  ArrayView view;
  view.rows = ResultArray.rows;
  view.columns = ResultArray.Columns();
  view.oneDimensional = ResultArray.oneDimensional;
  view.sparse = ResultArray.sparseRows;
  if (view.sparse == nullptr) view.table = Elements();
  return view;
}

void DisplayArrayResult() { WriteArrayDisplay(TextSink::Console(), ArrayResultView(), DisplayForm{}); }

Value ArrayResultElementValue(TextInput& in) {
  if (!exists) ReportError(175);
  int64_t row = 0, column = 0;
  ReadElementPosition(in, ResultArray.rows, ResultArray.Columns(), row, column);
  if (ResultArray.IsSparse()) return Value(CopyValue(SparseLookup(ResultArray.sparseRows, row, column)));
  // Positions come back counted from 1, hence the shift. A nil slot is set to 0 in the held result
  // itself, so each such element warns only once.
  Quoly*& slot = ResultArrayElement(row - 1, column - 1);
  if (slot == nullptr) {
    WarnUninitialized("Warning. Uninitialized array element in [<] has been set to 0.");
    slot = NewIntegerValue(0);
  }
  return Value(CopyValue(*slot));
}

// Without a result nothing is visited and no error is raised, unlike the readers above. Dense nil
// slots are skipped.
void VisitArrayResultValues(void (*visit)(Quoly& value)) {
  if (!exists) return;
  if (ResultArray.IsSparse()) return VisitSparseEntries(ResultArray.sparseRows, visit);
  for (int64_t k = 0; k < ResultArray.elementCount; ++k) {
    if (elements[k] != nullptr) visit(*elements[k]);
  }
}

}  // namespace zandrel
