// Fuzz target: one numeric field of the coefficient file. Every byte string is a field's
// text; the parser's reading must be the reference reading of coefficient_reference.hpp:
// the same kind of result and, for a number, the same bit pattern, always finite. A refusal
// names a character of the text that is not a blank or a tab.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "coefficient_reference.hpp"
#include "coefficients/month_coefficient_file.hpp"
#include "fuzz_check.hpp"

using namespace ionpred::detail;

namespace {

using coefficient_reference::Field;

const char* kind_name(Field kind) {
  switch (kind) {
    case Field::ok:
      return "number";
    case Field::not_a_number:
      return "invalid character";
    case Field::out_of_range:
      return "out of range";
  }
  return "?";
}

Field kind_of(FieldStatus status) {
  switch (status) {
    case FieldStatus::ok:
      return Field::ok;
    case FieldStatus::invalid_character:
      return Field::not_a_number;
    case FieldStatus::out_of_range:
      return Field::out_of_range;
  }
  return Field::not_a_number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const FieldValue got = parse_coefficient_field(text);
  const coefficient_reference::FieldReading want = coefficient_reference::field(text);
  const std::string where = "field \"" + printable(text) + "\"";

  FUZZ_CHECK(kind_of(got.status) == want.kind,
             where + ": " + kind_name(kind_of(got.status)) + ", want " + kind_name(want.kind));
  if (got.status == FieldStatus::invalid_character) {
    FUZZ_CHECK(got.offset < text.size() && text[got.offset] != ' ' && text[got.offset] != '\t',
               where + ": the refused character is at offset " + std::to_string(got.offset));
  }
  if (got.status != FieldStatus::ok) return 0;
  FUZZ_CHECK(std::bit_cast<std::uint32_t>(got.value) == std::bit_cast<std::uint32_t>(want.value),
             where + ": " + describe(got.value) + ", want " + describe(want.value));
  FUZZ_CHECK(std::isfinite(got.value), where + " gave " + describe(got.value));
  return 0;
}
