/*
 * Finds the data files behind the start-up tables and keeps one readiness flag per table.
 * ReadStartupData is the first stage, and BuildPrimeTables must follow it: ReadBinomialWords
 * continues the power file that ReadPowerFile leaves open, then closes it. A file that cannot be
 * found is reported through StartupFail, and a table whose checks fail is left unready.
 */
#include "numbers/startup_data.h"

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "language/lexer.h"
#include "memory/pools.h"
#include "numbers/decimal_io.h"
#include "numbers/ground_ring.h"
#include "numbers/startup_files.h"
#include "numbers/startup_tables.h"
#include "session/errors.h"
#include "session/settings.h"

#ifndef ZANDREL_BUILD_DATA_DIR
#define ZANDREL_BUILD_DATA_DIR "data"
#endif

namespace zandrel {

// Looks in the working directory first, then under ZANDREL_DATA or, if that is unset, the build
// data directory. Returns an empty string when neither holds a regular file.
std::string FindDataFile(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path local(name);
  std::error_code ignored;
  if (fs::is_regular_file(local, ignored)) return local.string();
  const char* configured = std::getenv("ZANDREL_DATA");
  const fs::path shared = fs::path(configured != nullptr ? configured : ZANDREL_BUILD_DATA_DIR) / name;
  if (fs::is_regular_file(shared, ignored)) return shared.string();
  return {};
}

void StartupFail(std::string_view message) { InternalErrorMessage(message); }

bool StartupCheck(bool passed, std::string_view message) {
  if (!passed) StartupFail(message);
  return passed;
}

// ---- Readiness of the tables ------------------------------------------------------------------

namespace {

bool tableReady[static_cast<int>(DataTable::Count)];

}  // namespace

void SetTableReady(DataTable table, bool ready) { tableReady[static_cast<int>(table)] = ready; }

bool TableReady(DataTable table) { return tableReady[static_cast<int>(table)]; }

// Returns whether the table can be used, after reporting the error at the current token when it
// cannot.
bool RequireTable(DataTable table) {
  if (TableReady(table)) return true;
  ReportError(CurrentToken, kMissingTableError);
  return false;
}

namespace {

// Charged before any file is read: the character-polynomial index and the product-prime
// Numbers.
constexpr int64_t kFirstTablesBytes = 5624 + 10782;

// Qerrs.txt: 353 records of 64 bytes, a length byte and the text.
void ReadErrorMessages() {
  const std::string path = FindDataFile("Qerrs.txt");
  std::ifstream file(path, std::ios::binary);
  if (path.empty() || !file) {
    StartupFail("can't find Qerrs.txt.");
  } else {
    for (int n = 1; n <= kErrorMessageCount; ++n) {
      file.read(reinterpret_cast<char*>(ErrorMessageTable[n]), kErrorRecordBytes);
    }
  }
  SystemDataSize += 22592;
}

}  // namespace

void ReadStartupData() {
  assert(!WordMode);  // the tables hold Numbers in rational form
  SetSettingDefaults();
  SetDisplaySize(DisplaySize, false);
  SystemDataSize += kFirstTablesBytes;
  // Opens charpdat.bin before the index is read, because ReadCharPolyIndex checks each index entry
  // against the record count that opening the file sets.
  OpenCharPolyData();
  ReadCharPolyIndex();
  ReadErrorMessages();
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
