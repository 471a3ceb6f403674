// The question record and the two operations that write its right answer and picture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qlx {

// One question. An absent text differs from an empty one: the display tests for absence, and
// the parser never stores an empty text. Every stored text ends in one blank.
struct SoruStruct {
  std::optional<std::string> SoruTXT;
  std::optional<std::string> SoruTRTXT;
  std::optional<std::string> ATXT;
  std::optional<std::string> BTXT;
  std::optional<std::string> CTXT;
  std::optional<std::string> DTXT;
  std::optional<std::string> ATRTXT;
  std::optional<std::string> BTRTXT;
  std::optional<std::string> CTRTXT;
  std::optional<std::string> DTRTXT;
  std::optional<std::string> Author;
  bool ACorrect = false;
  bool BCorrect = false;
  bool CCorrect = false;
  bool DCorrect = false;
  bool HasImage = false;
  std::int32_t QImageIndex = 0;

  friend bool operator==(const SoruStruct&, const SoruStruct&) = default;
};

// Sets the four right-answer flags of bank[SoruIndex] from a capital letter A to D; any other
// character leaves them as they are. A position outside the bank throws std::out_of_range.
void DogruCevapYaz(std::span<SoruStruct> bank, int SoruIndex, char CorrectAnswer);

// Gives bank[SoruIndex] the picture ImageFileIndex, stored as it is, without a range test.
// A position outside the bank throws std::out_of_range.
void SoruyaResimEkle(std::span<SoruStruct> bank, int SoruIndex, int ImageFileIndex);

// The record at `index`, or std::out_of_range naming the bank's size.
SoruStruct& RecordAt(std::span<SoruStruct> bank, int index);

}  // namespace qlx
