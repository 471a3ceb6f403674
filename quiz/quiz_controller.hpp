#pragma once

#include <string>
#include <vector>

#include "quiz/round_controller.hpp"

namespace qlx {

// The quiz controller fed by the question table: a bank of 500 records.
class NewGecisScript : public RoundController<NewGecisScript, 500> {
 public:
  // Base name of the table: the shipped resource "Data/qlxdata", the saved copy Data/qlxdata.txt.
  static constexpr const char* FileName = "qlxdata";

  // The table's text: as acquired before the parse, cleaned after it.
  std::string txt;
  // The tokens of the cleaned text.
  std::vector<std::string> words;

  // Cleans and splits `txt`, then reads it into the bank. A malformed table throws TableError,
  // located in the text as it was acquired; the records read so far stay, SoruSayisi does not
  // change.
  void ConstructEverything();
  // Reads `words` into the bank and sets SoruSayisi once the whole table has been read.
  void TableFetcher();
};

}  // namespace qlx
