// Fuzz target: real items of free-form input. Every byte string is an item; the scanner's
// reading must be the reference reading of item_reference.hpp (the C library's correctly
// rounded conversion), status and bit pattern. A value it accepts is finite and reads back
// to the same single from its shortest text.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogue/number_item.hpp"
#include "fuzz_check.hpp"
#include "item_reference.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view item(reinterpret_cast<const char*>(data), size);
  const RealItem got = parse_real_item(item);
  const RealItem want = item_reference::real_item(item);

  FUZZ_CHECK(got.status == want.status, "item \"" + printable(item) +
                                            "\": " + item_reference::status_name(got.status) +
                                            ", want " + item_reference::status_name(want.status));
  if (got.status != ItemStatus::kValue) return 0;
  FUZZ_CHECK(std::bit_cast<std::uint32_t>(got.value) == std::bit_cast<std::uint32_t>(want.value),
             "item \"" + printable(item) + "\": " + describe(got.value) + ", want " +
                 describe(want.value));
  FUZZ_CHECK(std::isfinite(got.value),
             "item \"" + printable(item) + "\" gave " + describe(got.value));

  // Shortest text that gives the single back, read as an item again.
  char shortest[64];
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, got.value);
  const std::string_view text(shortest, static_cast<std::size_t>(written.ptr - shortest));
  const RealItem again = parse_real_item(text);
  FUZZ_CHECK(again.status == ItemStatus::kValue && std::bit_cast<std::uint32_t>(again.value) ==
                                                       std::bit_cast<std::uint32_t>(got.value),
             "shortest text \"" + std::string(text) + "\" of item \"" + printable(item) +
                 "\" reads back as " + describe(again.value));
  return 0;
}
