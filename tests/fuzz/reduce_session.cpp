// reduce_session ORACLE INPUT OUTPUT [SECONDS]
//
// Reduces a failing session to a small one that fails in the same way. ORACLE is a shell
// command; run with the name of a session file appended, it prints the key of the defect the
// session shows on its first line of output (nothing for a clean session). The key of INPUT
// is the target: a candidate is kept when its key is the same. Whole lines are removed first,
// in chunks that halve down to single lines, then tokens within each line likewise, and the
// two passes repeat until neither removes anything or SECONDS (default 600) have passed.
// OUTPUT always holds the smallest session found so far.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "session_text.h"

namespace {

using zandrel_fuzz::JoinLines;
using zandrel_fuzz::JoinTokens;
using zandrel_fuzz::SplitLines;
using zandrel_fuzz::SplitTokens;
using zandrel_fuzz::TextToken;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += (c == '\'' ? std::string("'\\''") : std::string(1, c));
  return quoted + "'";
}

class Reducer {
 public:
  Reducer(std::string oracle, std::string output, int seconds)
      : oracle_(std::move(oracle)),
        output_(std::move(output)),
        candidatePath_(output_ + ".candidate"),
        deadline_(Clock::now() + std::chrono::seconds(seconds)) {}

  ~Reducer() { std::remove(candidatePath_.c_str()); }

  // Returns false when the session does not fail at all.
  bool Reduce(const std::string& session) {
    target_ = KeyOf(session);
    if (target_.empty()) return false;
    lines_ = SplitLines(session);
    WriteFile(output_, session);
    bool progress = true;
    while (progress && !OutOfTime()) {
      progress = RemoveLineChunks();
      progress = RemoveTokenChunks() || progress;
    }
    return true;
  }

  const std::string& Target() const { return target_; }
  int Runs() const { return runs_; }

 private:
  std::string KeyOf(const std::string& session) {
    WriteFile(candidatePath_, session);
    ++runs_;
    FILE* pipe = popen((oracle_ + " " + ShellQuoted(candidatePath_)).c_str(), "r");
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output.substr(0, output.find('\n'));
  }

  // Keeps the candidate when it still fails in the same way; a candidate already tried is not
  // run again.
  bool StillFails(const std::vector<std::string>& candidate) {
    const std::string text = JoinLines(candidate);
    if (!tried_.insert(text).second) return false;
    if (KeyOf(text) != target_) return false;
    lines_ = candidate;
    WriteFile(output_, text);
    return true;
  }

  bool OutOfTime() const { return Clock::now() > deadline_; }

  bool RemoveLineChunks() {
    bool removed = false;
    for (size_t chunk = lines_.size() / 2; chunk >= 1 && !OutOfTime(); chunk /= 2) {
      for (size_t start = 0; start < lines_.size() && !OutOfTime();) {
        std::vector<std::string> candidate = lines_;
        candidate.erase(candidate.begin() + static_cast<long>(start),
                        candidate.begin() + static_cast<long>(std::min(start + chunk, candidate.size())));
        if (StillFails(candidate)) {
          removed = true;
        } else {
          start += chunk;
        }
      }
    }
    return removed;
  }

  bool RemoveTokenChunks() {
    bool removed = false;
    for (size_t line = 0; line < lines_.size() && !OutOfTime(); ++line) removed = ReduceLine(line) || removed;
    return removed;
  }

  bool ReduceLine(size_t line) {
    bool removed = false;
    std::vector<TextToken> tokens = SplitTokens(lines_[line]);
    for (size_t chunk = std::max<size_t>(tokens.size() / 2, 1); chunk >= 1 && !OutOfTime(); chunk /= 2) {
      for (size_t start = 0; start < tokens.size() && !OutOfTime();) {
        std::vector<TextToken> shorter = tokens;
        shorter.erase(shorter.begin() + static_cast<long>(start),
                      shorter.begin() + static_cast<long>(std::min(start + chunk, shorter.size())));
        std::vector<std::string> candidate = lines_;
        candidate[line] = JoinTokens(shorter);
        if (StillFails(candidate)) {
          tokens = shorter;
          removed = true;
        } else {
          start += chunk;
        }
      }
    }
    return removed;
  }

  std::string oracle_;
  std::string output_;
  std::string candidatePath_;
  Clock::time_point deadline_;
  std::string target_;
  std::vector<std::string> lines_;
  std::set<std::string> tried_;
  int runs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: " << argv[0] << " ORACLE INPUT OUTPUT [SECONDS]\n";
    return 2;
  }
  const int seconds = argc == 5 ? std::stoi(argv[4]) : 600;
  Reducer reducer(argv[1], argv[3], seconds);
  if (!reducer.Reduce(ReadFile(argv[2]))) {
    std::cerr << "reduce_session: " << argv[2] << " does not fail\n";
    return 1;
  }
  std::cerr << "reduce_session: " << reducer.Runs() << " runs; key: " << reducer.Target() << "\n";
  return 0;
}
