// Whether each constant table built at start-up can be used. A table whose data file is missing
// or damaged keeps zeros and is not ready; its users ask RequireTable before they index it or
// compute with its entries. Only the start-up routines decide readiness.
#pragma once

namespace zandrel {

enum class DataTable : int {
  CharPolyIndex, Factorials, Binomials,
  SmallPrimes, MediumPrimes, BigPrimes, LargePrimes, ProductPrimes, PrimeProducts,
  Gf256, Gf65536,
  Count
};

// The error reported when a computation needs a table that could not be built.
constexpr int kMissingTableError = 8;

bool TableReady(DataTable table);
// Reports kMissingTableError unless the table is ready.
void RequireTable(DataTable table);
void SetTableReady(DataTable table, bool ready);

}  // namespace zandrel
