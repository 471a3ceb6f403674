#pragma once

#include <array>
#include <span>

#include "quiz/question_record.hpp"

namespace qlx {

// One record of the built-in bank as it is written into the program: nullptr for a text the
// record does not carry, -1 for no picture.
struct BuiltinQuestion {
  const char* en = nullptr;
  const char* tr = nullptr;
  const char* a = nullptr;
  const char* b = nullptr;
  const char* c = nullptr;
  const char* d = nullptr;
  const char* a_tr = nullptr;
  const char* b_tr = nullptr;
  const char* c_tr = nullptr;
  const char* d_tr = nullptr;
  const char* author = nullptr;
  int picture = -1;
  char right = '-';
};

inline constexpr std::size_t kBuiltinQuestionCount = 239;
extern const std::array<BuiltinQuestion, kBuiltinQuestionCount> kBuiltinQuestions;

// Writes the built-in records into the bank in index order: for each, the English question and
// answers, the Turkish question, the Turkish answers and the credit it carries, its picture,
// and last its right letter.
void WriteBuiltinQuestions(std::span<SoruStruct> bank);

}  // namespace qlx
