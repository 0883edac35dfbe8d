#include "core/data_files.h"

#include <cstdlib>
#include <filesystem>

#include "core/errors.h"

#ifndef ZANDREL_BUILD_DATA_DIR
#define ZANDREL_BUILD_DATA_DIR "data"
#endif
// Where an installed program keeps its data, relative to the directory of the program itself.
#ifndef ZANDREL_INSTALLED_DATA_DIR
#define ZANDREL_INSTALLED_DATA_DIR "../share/zandrel"
#endif

namespace zandrel {

namespace {

namespace fs = std::filesystem;

// The data directory of the program as installed, found from where the running program lies, so
// that an installed tree may be moved (or staged under DESTDIR) as a whole; empty when there is
// none.
fs::path InstalledDataDirectory() {
  std::error_code failed;
  const fs::path program = fs::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const fs::path data = program.parent_path() / ZANDREL_INSTALLED_DATA_DIR;
  return fs::is_directory(data, failed) ? data : fs::path();
}

// ZANDREL_DATA when set; else the installed data directory; else the build's.
fs::path SharedDataDirectory() {
  if (const char* configured = std::getenv("ZANDREL_DATA")) return configured;
  static const fs::path installed = InstalledDataDirectory();
  return installed.empty() ? fs::path(ZANDREL_BUILD_DATA_DIR) : installed;
}

}  // namespace

std::string FindDataFile(std::string_view name) {
  const fs::path local(name);
  std::error_code ignored;
  if (fs::is_regular_file(local, ignored)) return local.string();
  const fs::path shared = SharedDataDirectory() / name;
  if (fs::is_regular_file(shared, ignored)) return shared.string();
  return {};
}

void StartupFail(std::string_view message) { InternalErrorMessage(message); }

}  // namespace zandrel
