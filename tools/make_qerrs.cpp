// Builds Qerrs.txt, the error-message file: 353 records of 64 bytes, each a length byte and
// up to 63 characters, from the authored text file whose line N reads "N text".
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kMessages = 353;
constexpr int kRecordBytes = 64;

bool Fail(const std::string& message) {
  std::cerr << "make_qerrs: " << message << '\n';
  return false;
}

bool Convert(std::istream& source, std::ostream& target) {
  std::string line;
  for (int n = 1; n <= kMessages; ++n) {
    // Message n must sit on line n, so a missing, extra or reordered line stops the conversion at
    // the first mismatch.
    if (!std::getline(source, line)) return Fail("missing message " + std::to_string(n));
    const std::string prefix = std::to_string(n) + ' ';
    if (line.compare(0, prefix.size(), prefix) != 0) return Fail("line " + std::to_string(n) + " must start with \"" + prefix + "\"");
    const std::string text = line.substr(prefix.size());
    // Byte 0 holds the length, so at most 63 characters fit; 63 gives length byte 63 and a full
    // record.
    if (text.size() >= kRecordBytes) return Fail("message " + std::to_string(n) + " is longer than 63 characters");
    // Zero-filled, so the bytes after the text are 0.
    char record[kRecordBytes] = {};
    record[0] = static_cast<char>(text.size());
    text.copy(record + 1, text.size());
    target.write(record, kRecordBytes);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_qerrs SOURCE TARGET\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  // The comma operator prints the message, drops Fail's false and returns 1.
  if (!source) return Fail(std::string("cannot read ") + argv[1]), 1;
  std::ofstream target(argv[2], std::ios::binary);
  // On failure the partial target is closed, then deleted, so no truncated file is left behind.
  if (!Convert(source, target)) {
    target.close();
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
