#include "quiz/quiz_controller.hpp"

#include "quiz/table_parser.hpp"

namespace qlx {

void NewGecisScript::ConstructEverything() {
  const std::string acquired = txt;
  txt = CleanTableText(txt);
  words = SplitTableTokens(txt);
  try {
    TableFetcher();
  } catch (TableError& error) {
    error.Locate(acquired);
    throw;
  }
}

void NewGecisScript::TableFetcher() { SoruSayisi = ParseTableTokens(words, SoruVerileri); }

}  // namespace qlx
