#include "core/data_files.h"

#include <cstdlib>
#include <filesystem>

#include "core/errors.h"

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

}  // namespace zandrel
