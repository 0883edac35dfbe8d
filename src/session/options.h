// The program's command line: options and the files of statements to read before the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zandrel {

inline constexpr std::string_view kProductAndVersion = "Zandrel 0.1";

struct SessionOptions {
  bool banner = true;               // -q leaves it out
  std::vector<std::string> files;  // read in turn after the start-up file
};

// Reads the arguments after the program's name. When the program is to end at once (after
// --help or --version, or for an unknown option or a file that cannot be read, with a message on
// standard error) the result is its exit status; otherwise `options` holds what was asked for.
std::optional<int> ParseOptions(const std::vector<std::string>& arguments, SessionOptions& options);

}  // namespace zandrel
