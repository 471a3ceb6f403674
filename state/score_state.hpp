// The score of the round and the running total of the run.
#pragma once

#include <cstdint>

#include "platform/engine/scene_object.hpp"

namespace qlx {

// The score of the current round and the running total of this run of the game. The state is
// static: one copy for the program, never saved. An instance holds nothing.
class skorScript : public engine::Component {
 public:
  static std::int32_t CorrectAnswer() { return correctAnswer; }
  static void CorrectAnswer(std::int32_t value) { correctAnswer = value; }

  // The round's points, computed each time so it always matches the right answers.
  static std::int32_t Score() {
    // Wraps like the 32-bit product it is, instead of overflowing into undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(correctAnswer) *
                                     static_cast<std::uint32_t>(SoruBasinaSkor));
  }

  static std::int32_t TotalScore() { return TotalSkor; }
  static void TotalScore(std::int32_t value) { TotalSkor = value; }
  // The round's points into the total. Wraps like the 32-bit sum it is, as Score() does, instead
  // of overflowing into undefined behaviour.
  static void AddToTotal(std::int32_t points) {
    TotalSkor = static_cast<std::int32_t>(static_cast<std::uint32_t>(TotalSkor) +
                                          static_cast<std::uint32_t>(points));
  }

  // Nothing assigns it: it reads 0 for the whole run.
  static std::int64_t HighestScore() { return highestScore; }
  static std::int32_t QuestionScore() { return SoruBasinaSkor; }

  // Back to the values of a fresh program start (tests).
  static void Reset() {
    correctAnswer = 0;
    TotalSkor = 0;
  }

 private:
  static inline std::int32_t correctAnswer = 0;
  static inline std::int32_t TotalSkor = 0;
  static constexpr std::int32_t SoruBasinaSkor = 15;
  static constexpr std::int64_t highestScore = 0;
};

}  // namespace qlx
