// The question table format: cleaning, splitting and parsing a table, and its canonical form.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quiz/question_record.hpp"

namespace qlx {

// A question table that breaks the format. `token` is the index of the offending token (the
// number of tokens when the table ended too early); line and column (1-based, in characters)
// are filled in once the error is located in the original text, 0 until then.
class TableError : public std::runtime_error {
 public:
  TableError(std::size_t token, std::string problem, std::string expected);

  std::size_t token() const { return token_; }
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& problem() const { return problem_; }
  const std::string& expected() const { return expected_; }

  // Places the error in `original`, the table's text before cleaning, and rewrites what().
  void Locate(std::string_view original);

 private:
  static std::string Describe(std::size_t token, int line, int column, const std::string& problem,
                              const std::string& expected);
  std::size_t token_;
  int line_ = 0;
  int column_ = 0;
  std::string problem_;
  std::string expected_;
};

// Whether the code point is Unicode white space.
bool IsUnicodeWhiteSpace(char32_t c);

// The table's text made ready for splitting: white space of every kind removed at both ends,
// then every carriage return removed.
std::string CleanTableText(std::string_view text);

// The cleaned text cut at every blank and every line feed. Two separators in a row give an
// empty token between them; tabs and everything else stay inside the tokens.
std::vector<std::string> SplitTableTokens(std::string_view cleaned);

// Reads the tokens into the bank, records 0, 1, 2, … in order, and returns how many it read.
// The bank's records must be empty: the sections' words are appended to what they hold. On an
// error it throws TableError at once, keeping everything stored until then.
int ParseTableTokens(std::span<const std::string> words, std::span<SoruStruct> bank);

// The whole path from text to bank: clean, split, parse, and an error located in `text`.
int ParseTableText(std::string_view text, std::span<SoruStruct> bank);

// The table in its canonical form: one record a line, single blanks, sections ended by " *".
std::string FormatRecord(const SoruStruct& record);

}  // namespace qlx
