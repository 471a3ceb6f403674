// The quiz controller whose bank is built into the game.
#pragma once

#include <span>

#include "quiz/question_record.hpp"
#include "quiz/round_controller.hpp"

namespace qlx {

// The quiz controller whose bank is built into the game: a bank of 250 records, no table, no
// download. It plays the same round as NewGecisScript, with statics of its own.
class NewGecisScriptOld : public RoundController<NewGecisScriptOld, 250> {
 public:
  // The pictures the built-in records point at: indices 0 to 15.
  static constexpr std::size_t kPicturesNeeded = 16;

  // The scene-start step that fills the bank.
  void BuildBank();
  // Writes the built-in records.
  void SorulariOlustur();
  // Counts the bank up to the first record without an English question.
  void SoruIndexBul();

  // The question picture at `index`. This controller has no quiet fallback: a missing picture
  // is logged, and no picture shows.
  engine::PictureRef PictureFor(int index) const;
};

// Writes the built-in records into the bank in index order: for each, the English question and
// answers, the Turkish question, the Turkish answers and the credit it carries, its picture,
// and last its right letter.
void WriteBuiltinQuestions(std::span<SoruStruct> bank);

}  // namespace qlx
