// Finding the start-up data files, and the message for one that cannot be used.
#pragma once

#include <string>
#include <string_view>

namespace zandrel {

// Where a data file is found: the working directory first, then the directory named by
// ZANDREL_DATA or, when that is unset, the data directory of the installed program (share/zandrel
// beside its bin directory) or else of the build. Empty when neither has it.
std::string FindDataFile(std::string_view name);

// "*** Zandrel error. " and the message; start-up goes on.
void StartupFail(std::string_view message);

}  // namespace zandrel
