// Runs a fuzzer's entry point once on each file named, as a test of its stored inputs: a build without the
// fuzzing engine then still stops at a crash or a sanitizer's finding in any of them.

#include <cstdint>
#include <cstdio>

#include "base/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::optional<std::string> input = gemward::ReadFile(argv[i]);
    if (!input) {
      std::fprintf(stderr, "Cannot read %s\n", argv[i]);
      return 1;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input->data()), input->size());
  }
  std::printf("%d inputs ran\n", argc - 1);
  return 0;
}
