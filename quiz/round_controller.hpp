#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/scene_object.hpp"
#include "quiz/question_record.hpp"

namespace qlx {

// What the two quiz controllers share: the question bank and the round. `Self` gives each
// controller class statics of its own; `BankSize` is the number of records its bank holds.
template <class Self, int BankSize>
class RoundController : public engine::Component {
 public:
  using SoruStruct = qlx::SoruStruct;

  static constexpr int SoruSiniri = 15;  // questions per round
  static constexpr int kBankSize = BankSize;

  // Records filled, the record on screen, the records shown since the list was last emptied.
  static inline std::int32_t SoruSayisi = 0;
  static inline std::int32_t SoruIndex = 0;
  static inline std::vector<std::int32_t> UsedIndex;

  // Back to the values of a fresh program start (tests).
  static void ResetStatics() {
    SoruSayisi = 0;
    SoruIndex = 0;
    UsedIndex.clear();
  }

  // The bank: always BankSize records, empty until filled.
  std::vector<SoruStruct> SoruVerileri = std::vector<SoruStruct>(BankSize);

 protected:
  void DogruCevapYaz(int SoruIndex_, char CorrectAnswer) {
    qlx::DogruCevapYaz(SoruVerileri, SoruIndex_, CorrectAnswer);
  }
  void SoruyaResimEkle(int SoruIndex_, int ImageFileIndex) {
    qlx::SoruyaResimEkle(SoruVerileri, SoruIndex_, ImageFileIndex);
  }
  // Makes every record empty again.
  void EmptyBank() {
    for (SoruStruct& record : SoruVerileri) record = SoruStruct{};
  }
};

}  // namespace qlx
