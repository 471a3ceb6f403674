// The built-in question bank as data.
#pragma once

#include <array>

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

}  // namespace qlx
