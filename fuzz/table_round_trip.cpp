// Fuzz target: a question table read as qlx-table fmt reads it and as check (and the game) does.

// Whatever fmt accepts and writes, check accepts with the same records, and fmt writes it again
// unchanged; whatever check accepts, fmt reads to the same records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "platform/engine/text_file.hpp"
#include "quiz/table_parser.hpp"

namespace {

using qlx::SoruStruct;
using qlx::fuzz::Require;

// Smaller than the game's 500, so that a short input can fill it too; a bank of 500 records costs
// more to make than most inputs to read.
constexpr std::size_t kBank = 64;

// The records of a parse, or nothing when the table is refused.
template <typename Parse>
std::optional<std::vector<SoruStruct>> Records(Parse parse, std::string_view text) {
  std::vector<SoruStruct> bank(kBank);
  try {
    const int count = parse(text, bank);
    bank.resize(static_cast<std::size_t>(count));
    return bank;
  } catch (const qlx::TableError&) {
    return std::nullopt;
  }
}

int Strict(std::string_view text, std::span<SoruStruct> bank) {
  return qlx::ParseTableText(text, bank);
}
int Lenient(std::string_view text, std::span<SoruStruct> bank) {
  return qlx::ParseLenientTableText(text, bank);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qlx::engine::TextError not_text;
  const std::optional<std::string> text = qlx::engine::DecodeText(bytes, not_text);
  if (!text) return 0;  // refused before either reading, as both commands do

  const auto strict = Records(Strict, *text);
  const auto lenient = Records(Lenient, *text);
  if (strict) {
    Require(lenient.has_value(), "fmt reads a table that check accepts");
    Require(*lenient == *strict, "fmt reads the same records as check");
  }
  if (!lenient) return 0;
  const std::string canonical = qlx::FormatTable(*lenient);
  const auto checked = Records(Strict, canonical);
  Require(checked.has_value(), "check accepts what fmt writes");
  Require(*checked == *lenient, "check reads the records fmt wrote");
  const auto again = Records(Lenient, canonical);
  Require(again.has_value() && qlx::FormatTable(*again) == canonical,
          "fmt leaves its own output as it is");
  return 0;
}
