// The lexer and the declaration parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!fuzz_entry::ParserInputIsSafe(bytes)) return -1;
  CheckOutcome(fuzz_entry::RunParser(bytes));
  return 0;
}
