#include "numbers/startup_data.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "memory/pools.h"
#include "numbers/decimal_io.h"
#include "session/errors.h"
#include "session/settings.h"

#ifndef ZANDREL_BUILD_DATA_DIR
#define ZANDREL_BUILD_DATA_DIR "data"
#endif

namespace zandrel {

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

namespace {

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

// pow2028.bin: the decimal powers of 2^28 come first.
void ReadPowerFile() {
  const std::string path = FindDataFile("pow2028.bin");
  std::ifstream file(path, std::ios::binary);
  if (path.empty() || !file) {
    StartupFail("can't find pow2028.");
    return;
  }
  ReadDecimalPowers(file);
}

}  // namespace

void ReadStartupData() {
  SetSettingDefaults();
  SetDisplaySize(DisplaySize, false);
  ReadErrorMessages();
  ReadPowerFile();
}

}  // namespace zandrel
