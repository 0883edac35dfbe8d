/*
 * Turns the command-line arguments into SessionOptions, or into an exit status when the program
 * should stop at once. ParseOptions walks the arguments in order, collecting non-option words as
 * files and acting on each flag as it meets it. Only after every argument has been seen does it
 * check the collected files with CheckReadable, so an unknown option is reported before any file
 * problem. Help and version go to standard output, and complaints go to standard error.
 */
#include "session/options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zandrel {

namespace {

// Exit status for a malformed command line; a file that cannot be read gives kUnreadableFile
// instead.
constexpr int kUsageError = 2;
constexpr int kUnreadableFile = 1;

constexpr const char* kHelp =
    "Usage: zandrel [OPTION]... [FILE]...\n"
    "Exact algebra at the console: numbers, polynomials, matrices.\n"
    "\n"
    "Each FILE is read in turn after the start-up file zanstart.txt, one statement\n"
    "per line, before the statements typed at the console.\n"
    "\n"
    "  -q, --quiet    do not print the banner\n"
    "  -h, --help     show this help and end\n"
    "      --version  show the version and end\n"
    "\n"
    "The data files are looked for in the working directory, then in the directory\n"
    "named by ZANDREL_DATA or, when that is unset, in the program's data directory.\n"
    "Type &q (or Ctrl-D on an empty line) to end a session.\n";

// A file named on the command line must be there to be read, and not be a directory.
std::optional<int> CheckReadable(const std::string& path) {
  // The error_code overload keeps is_directory from throwing; a failed check counts as "not a
  // directory" and falls through to fopen, which then reports the cause.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    std::fprintf(stderr, "zandrel: cannot read %s: it is a directory\n", path.c_str());
    return kUnreadableFile;
  }
  // Opening and closing at once is the whole readability test; nothing is read here.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "zandrel: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return kUnreadableFile;
  }
  std::fclose(file);
  return std::nullopt;
}

std::optional<int> UnknownOption(const std::string& option) {
  std::fprintf(stderr, "zandrel: unknown option %s\nTry 'zandrel --help' for more information.\n",
               option.c_str());
  return kUsageError;
}

}  // namespace

std::optional<int> ParseOptions(const std::vector<std::string>& arguments, SessionOptions& options) {
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // A lone "-", an empty argument and every argument after "--" are taken as file names, even if
    // they begin with '-'.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      options.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      std::fputs(kHelp, stdout);
      // Help and version end the parse with status 0 at once, so later arguments are never looked
      // at.
      return 0;
    } else if (argument == "--version") {
      std::printf("%.*s\n", static_cast<int>(kProductAndVersion.size()), kProductAndVersion.data());
      return 0;
    } else if (argument == "-q" || argument == "--quiet") {
      options.banner = false;
    } else {
      return UnknownOption(argument);
    }
  }
  // Files are checked in command-line order, and the status of the first failure is returned.
  for (const std::string& file : options.files) {
    if (std::optional<int> status = CheckReadable(file)) return status;
  }
  return std::nullopt;
}

}  // namespace zandrel
