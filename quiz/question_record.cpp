// Writing a record's right answer and picture.
#include "quiz/question_record.hpp"

#include <stdexcept>

namespace qlx {

SoruStruct& RecordAt(std::span<SoruStruct> bank, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= bank.size()) {
    throw std::out_of_range("record " + std::to_string(index) + " is outside the bank of " +
                            std::to_string(bank.size()) + " records");
  }
  return bank[static_cast<std::size_t>(index)];
}

void DogruCevapYaz(std::span<SoruStruct> bank, int SoruIndex, char CorrectAnswer) {
  SoruStruct& record = RecordAt(bank, SoruIndex);
  if (CorrectAnswer < 'A' || CorrectAnswer > 'D') return;
  record.ACorrect = CorrectAnswer == 'A';
  record.BCorrect = CorrectAnswer == 'B';
  record.CCorrect = CorrectAnswer == 'C';
  record.DCorrect = CorrectAnswer == 'D';
}

void SoruyaResimEkle(std::span<SoruStruct> bank, int SoruIndex, int ImageFileIndex) {
  SoruStruct& record = RecordAt(bank, SoruIndex);
  record.HasImage = true;
  record.QImageIndex = ImageFileIndex;
}

}  // namespace qlx
