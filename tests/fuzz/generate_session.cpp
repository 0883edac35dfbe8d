// generate_session SEED: writes the console session that SEED determines to standard output.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "session_generator.h"

int main(int argc, char** argv) {
  uint64_t seed = 0;
  size_t used = 0;
  try {
    if (argc == 2) seed = std::stoull(argv[1], &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (argc != 2 || used != std::string(argv[1]).size()) {
    std::fprintf(stderr, "usage: %s SEED\n", argv[0]);
    return 2;
  }
  std::cout << zandrel_fuzz::SessionGenerator(seed).Generate();
  return 0;
}
