// The question record and the operations that write its answer and picture.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "quiz/question_record.hpp"

namespace qlx {
namespace {

TEST(QuestionRecordTest, TheRightLetterSetsAllFourFlagsAndAnythingElseNone) {
  struct Case {
    char letter;
    bool a, b, c, d;
  };
  for (const Case& c : {Case{'A', 1, 0, 0, 0}, Case{'B', 0, 1, 0, 0}, Case{'C', 0, 0, 1, 0},
                        Case{'D', 0, 0, 0, 1}}) {
    std::vector<SoruStruct> bank(3);
    bank[1].ACorrect = bank[1].BCorrect = bank[1].CCorrect = bank[1].DCorrect = true;
    DogruCevapYaz(bank, 1, c.letter);
    EXPECT_EQ(
        (std::vector<bool>{bank[1].ACorrect, bank[1].BCorrect, bank[1].CCorrect, bank[1].DCorrect}),
        (std::vector<bool>{c.a, c.b, c.c, c.d}))
        << c.letter;
  }
  for (char other : {'a', 'E', '1', '*', '\0'}) {
    std::vector<SoruStruct> bank(1);
    DogruCevapYaz(bank, 0, other);
    EXPECT_EQ(bank[0], SoruStruct{}) << other;
    bank[0].CCorrect = true;
    DogruCevapYaz(bank, 0, other);
    EXPECT_TRUE(bank[0].CCorrect) << "kept as it was: " << other;
  }
}

TEST(QuestionRecordTest, PicturesAreStoredWithoutARangeTest) {
  std::vector<SoruStruct> bank(5);
  SoruyaResimEkle(bank, 3, 7);
  EXPECT_TRUE(bank[3].HasImage);
  EXPECT_EQ(bank[3].QImageIndex, 7);
  SoruyaResimEkle(bank, 4, -5);
  EXPECT_EQ(bank[4].QImageIndex, -5);
}

TEST(QuestionRecordTest, NothingOutsideTheBankIsWritten) {
  std::vector<SoruStruct> bank(2);
  EXPECT_THROW(DogruCevapYaz(bank, 2, 'A'), std::out_of_range);
  EXPECT_THROW(DogruCevapYaz(bank, -1, 'x'), std::out_of_range);
  EXPECT_THROW(SoruyaResimEkle(bank, 2, 0), std::out_of_range);
}

}  // namespace
}  // namespace qlx
