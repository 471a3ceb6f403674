// The process-wide score, language and pause state.
#include <gtest/gtest.h>

#include "state/language_state.hpp"
#include "state/pause_flag.hpp"
#include "state/score_state.hpp"

namespace qlx {
namespace {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skorScript::Reset();
    TriggerScript::Reset();
    PauseFlag::Reset();
  }
};

TEST_F(StateTest, AFreshStart) {
  EXPECT_EQ(skorScript::CorrectAnswer(), 0);
  EXPECT_EQ(skorScript::Score(), 0);
  EXPECT_EQ(skorScript::TotalScore(), 0);
  EXPECT_EQ(skorScript::HighestScore(), 0);
  EXPECT_EQ(skorScript::QuestionScore(), 15);
  EXPECT_FALSE(TriggerScript::LangTR());
  EXPECT_FALSE(PauseFlag::Paused());
}

TEST_F(StateTest, ScoreFollowsTheRightAnswers) {
  skorScript::CorrectAnswer(12);
  EXPECT_EQ(skorScript::Score(), 180);
  skorScript::AddToTotal(skorScript::Score());
  EXPECT_EQ(skorScript::TotalScore(), 180);
  skorScript::CorrectAnswer(skorScript::CorrectAnswer() + 1);
  EXPECT_EQ(skorScript::Score(), 195);
  EXPECT_EQ(skorScript::HighestScore(), 0);
}

// A run long enough to pass 2^31 points wraps as the 32-bit values do, never overflowing into
// undefined behaviour (UBSan would stop here).
TEST_F(StateTest, TheTotalWrapsLikeA32BitSum) {
  skorScript::TotalScore(2'147'483'600);
  skorScript::CorrectAnswer(15);
  skorScript::AddToTotal(skorScript::Score());
  EXPECT_EQ(skorScript::TotalScore(), -2'147'483'471);
}

TEST_F(StateTest, FlagsReadWhatWasWritten) {
  TriggerScript::LangTR(true);
  PauseFlag::Paused(true);
  EXPECT_TRUE(TriggerScript::LangTR());
  EXPECT_TRUE(PauseFlag::Paused());
}

}  // namespace
}  // namespace qlx
