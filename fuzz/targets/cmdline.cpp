// The command-line parser on arbitrary argument vectors: the input split at
// its NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto arguments = fuzz_entry::SplitArguments(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fuzz_entry::CommandLineIsSafe(arguments)) return -1;
  CheckOutcome(fuzz_entry::RunCommandLine(arguments));
  return 0;
}
