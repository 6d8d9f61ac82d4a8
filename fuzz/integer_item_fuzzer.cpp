// Fuzz target: integer items of free-form input. Every byte string is an item; the
// scanner's reading must be the reference reading of item_reference.hpp, status and value,
// and a value it accepts lies in -32768..32767 and reads back the same from its decimal text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/number_item.hpp"
#include "fuzz_check.hpp"
#include "item_reference.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view item(reinterpret_cast<const char*>(data), size);
  const IntegerItem got = parse_integer_item(item);
  const IntegerItem want = item_reference::integer_item(item);

  FUZZ_CHECK(got.status == want.status, "item \"" + printable(item) +
                                            "\": " + item_reference::status_name(got.status) +
                                            ", want " + item_reference::status_name(want.status));
  if (got.status != ItemStatus::kValue) return 0;
  FUZZ_CHECK(got.value == want.value, "item \"" + printable(item) +
                                          "\": " + std::to_string(got.value) + ", want " +
                                          std::to_string(want.value));

  // The value's own decimal text reads back as the same value.
  const std::string text = std::to_string(got.value);
  const IntegerItem again = parse_integer_item(text);
  FUZZ_CHECK(again.status == ItemStatus::kValue && again.value == got.value,
             "decimal text " + text + " of item \"" + printable(item) + "\" does not read back");
  return 0;
}
