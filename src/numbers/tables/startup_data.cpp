#include "numbers/tables/startup_data.h"

#include <cassert>

#include "core/data_files.h"
#include "core/errors.h"
#include "core/settings.h"
#include "memory/pools.h"
#include "numbers/decimal/decimal_io.h"
#include "numbers/ring/ground_ring.h"
#include "numbers/tables/startup_files.h"
#include "numbers/tables/startup_tables.h"

namespace zandrel {

bool StartupCheck(bool passed, std::string_view message) {
  if (!passed) StartupFail(message);
  return passed;
}

namespace {

// Charged before any file is read: the character-polynomial index and the product-prime
// Numbers.
constexpr int64_t kFirstTablesBytes = 5624 + 10782;
constexpr int64_t kErrorTableBytes = 22592;

}  // namespace

void ReadStartupData() {
  assert(!WordMode);  // the tables hold Numbers in rational form
  SetSettingDefaults();
  SetDisplaySize(DisplaySize, false);
  SystemDataSize += kFirstTablesBytes;
  OpenCharPolyData();
  ReadCharPolyIndex();
  if (!ReadErrorMessages()) StartupFail("can't find Qerrs.txt.");
  SystemDataSize += kErrorTableBytes;
  ReadPowerFile();
  ReadPrimeLists();
  ReadFieldTables();
}

void BuildPrimeTables() {
  assert(!WordMode);
  ReadProductPrimes();
  CopyShortPrimes();
  ReadBinomialWords();
}

}  // namespace zandrel
