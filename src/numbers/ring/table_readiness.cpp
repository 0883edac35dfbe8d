/*
 * Holds one readiness flag per DataTable in a zero-initialized array, so every table starts
 * unready until SetTableReady; RequireTable reports kMissingTableError otherwise.
 */
#include "numbers/ring/table_readiness.h"

#include "core/errors.h"

namespace zandrel {

namespace {
bool tableReady[static_cast<int>(DataTable::Count)];
}

void SetTableReady(DataTable table, bool ready) { tableReady[static_cast<int>(table)] = ready; }

bool TableReady(DataTable table) { return tableReady[static_cast<int>(table)]; }

void RequireTable(DataTable table) {
  if (!TableReady(table)) ReportError(kMissingTableError);
}

}  // namespace zandrel
