// The table parser: its cases, its errors and their places.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/text_file.hpp"
#include "quiz/quiz_controller.hpp"
#include "quiz/table_parser.hpp"

namespace qlx {
namespace {

using Text = std::optional<std::string>;

std::string Fixture(const std::string& name) {
  return *engine::ReadFileBytes(std::string(QLX_TEST_FIXTURES) + "/" + name);
}

// A record in the table's own syntax, with the right letter and nothing optional.
std::string Plain(int n, const std::string& letter = "A") {
  const std::string q = "Question " + std::to_string(n) + " ?";
  return q + " * Soru " + std::to_string(n) + " ? * One * Two * Three * Four * " + letter;
}

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override { NewGecisScript::ResetStatics(); }

  // Parses through a fresh controller, as the scene start does.
  void Parse(const std::string& text) {
    controller = std::make_unique<NewGecisScript>();
    controller->txt = text;
    controller->ConstructEverything();
  }
  const SoruStruct& Record(int i) const {
    return controller->SoruVerileri[static_cast<std::size_t>(i)];
  }
  // The error a text gives; fails the test when it parses.
  TableError ErrorOf(const std::string& text) {
    try {
      Parse(text);
    } catch (const TableError& e) {
      return e;
    }
    ADD_FAILURE() << "parsed without an error: " << text;
    return TableError(0, "", "");
  }

  std::unique_ptr<NewGecisScript> controller;
};

TEST_F(ParserTest, TheWorkedExample) {
  Parse(Fixture("worked_example.txt"));
  EXPECT_EQ(controller->words.size(), 58u);
  EXPECT_EQ(NewGecisScript::SoruSayisi, 2);

  SoruStruct first;
  first.SoruTXT = "What colour is a clear sky ? ";
  first.SoruTRTXT = "Açık gökyüzü ne renktir ? ";
  first.ATXT = "Blue ";
  first.BTXT = "Green ";
  first.CTXT = "Red ";
  first.DTXT = "Grey ";
  first.ATRTXT = "Mavi ";
  first.BTRTXT = "Yeşil ";
  first.CTRTXT = "Kırmızı ";
  first.DTRTXT = "Gri ";
  first.Author = "Sample Fan ";
  first.ACorrect = true;
  first.HasImage = true;
  first.QImageIndex = 3;
  EXPECT_EQ(Record(0), first);

  SoruStruct second;
  second.SoruTXT = "Which number is even ? ";
  second.SoruTRTXT = "Hangi sayı çifttir ? ";
  second.ATXT = "Three ";
  second.BTXT = "Five ";
  second.CTXT = "Four ";
  second.DTXT = "Seven ";
  second.CCorrect = true;
  EXPECT_EQ(Record(1), second);
  EXPECT_EQ(Record(2), SoruStruct{});
}

TEST_F(ParserTest, LineEndsAndBlanksBetweenWords) {
  // Words over two lines, CR LF line ends, and white space of every kind around the table.
  Parse(
      "\xE2\x80\x83\t\r\n One\ntwo three * S * a * b * c * d * B\r\n"
      "Q2 * S2 * a * b * c * d * C \n\t\xC2\xA0\xE3\x80\x80");
  EXPECT_EQ(NewGecisScript::SoruSayisi, 2);
  EXPECT_EQ(Record(0).SoruTXT, "One two three ");
  EXPECT_TRUE(Record(0).BCorrect);
  EXPECT_TRUE(Record(1).CCorrect);
  EXPECT_EQ(controller->txt.find('\r'), std::string::npos);
}

TEST_F(ParserTest, SectionsStarsAndKeywords) {
  // TR with four bare stars; a star followed by letters; a star inside a word; TR as the first
  // word of a question; a two-letter right answer; small a and E mark nothing.
  Parse(
      "TR is a word here * S *** a*b * b *end c * d * TR * * * * AB\n"
      "Q * S * a * b * c * d * a\n"
      "Q * S * a * b * c * d * E PICTURE -1\n"
      "Q * S * a * b * c * d * D AUTHOR * PICTURE 0");
  EXPECT_EQ(NewGecisScript::SoruSayisi, 4);
  EXPECT_EQ(Record(0).SoruTXT, "TR is a word here ");
  EXPECT_EQ(Record(0).ATXT, "a*b ");
  EXPECT_EQ(Record(0).ATRTXT, std::nullopt);
  EXPECT_EQ(Record(0).DTRTXT, std::nullopt);
  EXPECT_TRUE(Record(0).ACorrect);
  for (int i : {1, 2}) {
    EXPECT_FALSE(Record(i).ACorrect || Record(i).BCorrect || Record(i).CCorrect ||
                 Record(i).DCorrect)
        << "record " << i;
  }
  EXPECT_TRUE(Record(2).HasImage);
  EXPECT_EQ(Record(2).QImageIndex, -1);
  EXPECT_EQ(Record(3).Author, std::nullopt) << "an empty credit section leaves it absent";
  EXPECT_TRUE(Record(3).HasImage);
  EXPECT_EQ(Record(3).QImageIndex, 0);
}

TEST_F(ParserTest, ErrorsNameTheTokenItsPlaceAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::size_t token;
    int line, column;
    std::string problem_part, expected_part;
  };
  const std::string one = Plain(1);  // 17 tokens
  const int blank_column = static_cast<int>(one.size()) + 1;
  for (const Case& c : {
           Case{"", 0, 1, 1, "empty token", "English question"},
           Case{"Q  * S * a * b * c * d * A", 1, 1, 3, "empty token", "English question"},
           Case{one + " \n" + Plain(2), 17, 1, blank_column, "empty token", "English question"},
           Case{one + "\n\n" + Plain(2), 17, 2, 1, "empty token", "English question"},
           Case{"Q * S * a * b * c * d *", 12, 1, 24, "ends too early", "letter or TR"},
           Case{"Q * S * a * b * c * d * TR x * y *", 17, 1, 35, "ends too early",
                "Turkish answer C"},
           Case{"Q * S * a * b * c * d * A PICTURE", 14, 1, 34, "ends too early", "picture number"},
           Case{"Q * S * a * b * c * d * A PICTURE x3", 14, 1, 35, "not a picture number",
                "picture number"},
           Case{"Q * S * a * b * c * d * A PICTURE 2147483648", 14, 1, 35, "not a picture number",
                "picture number"},
           Case{"Q * S * a * b * c * d * A AUTHOR Fan", 15, 1, 37, "ends too early", "credit"},
           Case{"\r\n\r\n  Q * S * a * b * c * d * A  ", 0, 3, 3, "", ""},
       }) {
    if (c.problem_part.empty()) {
      // Trailing blanks at the very end are trimmed away: no error at all.
      NewGecisScript::ResetStatics();
      EXPECT_NO_THROW(Parse(c.text));
      continue;
    }
    const TableError e = ErrorOf(c.text);
    EXPECT_EQ(e.token(), c.token) << c.text;
    EXPECT_EQ(e.line(), c.line) << c.text;
    EXPECT_EQ(e.column(), c.column) << c.text;
    EXPECT_NE(e.problem().find(c.problem_part), std::string::npos) << e.what();
    EXPECT_NE(e.expected().find(c.expected_part), std::string::npos) << e.what();
  }
}

TEST_F(ParserTest, AnErrorKeepsWhatWasReadAndTheEarlierCount) {
  Parse(Plain(1) + "\n" + Plain(2) + "\n" + Plain(3));
  ASSERT_EQ(NewGecisScript::SoruSayisi, 3);

  // The third record breaks after its question: the two before it stay, the third keeps the
  // section it had gathered, and the count is still the earlier one.
  static_cast<void>(ErrorOf(Plain(1) + "\n" + Plain(2) + "\nBroken * S *  a"));
  EXPECT_EQ(NewGecisScript::SoruSayisi, 3);
  EXPECT_EQ(Record(1).SoruTXT, "Question 2 ? ");
  EXPECT_EQ(Record(2).SoruTXT, "Broken ");
  EXPECT_EQ(Record(2).SoruTRTXT, "S ");
  EXPECT_EQ(Record(2).ATXT, std::nullopt);
}

TEST_F(ParserTest, FiveHundredRecordsFitAndTheFiveHundredAndFirstDoesNot) {
  std::string table;
  for (int i = 0; i < 500; ++i)
    table += Plain(i, "ABCD"[i % 4] + std::string()) + "\n";
  Parse(table);
  EXPECT_EQ(NewGecisScript::SoruSayisi, 500);
  EXPECT_TRUE(Record(499).DCorrect);

  for (const std::string& extra : {Plain(500), std::string("* * * * * * B")}) {
    const TableError e = ErrorOf(table + extra);
    EXPECT_NE(e.problem().find("does not fit"), std::string::npos) << e.what();
    EXPECT_EQ(e.line(), 501);
    EXPECT_EQ(NewGecisScript::SoruSayisi, 500);
  }
}

TEST(FormatTest, CanonicalLinesReadBackToTheSameRecords) {
  std::vector<SoruStruct> bank(500);
  const int count = ParseTableText(
      *engine::ReadFileBytes(std::string(QLX_TEST_FIXTURES) + "/worked_example.txt"), bank);
  std::string canonical;
  for (int i = 0; i < count; ++i)
    canonical += FormatRecord(bank[static_cast<std::size_t>(i)]) + "\n";
  EXPECT_EQ(canonical,
            *engine::ReadFileBytes(std::string(QLX_TEST_FIXTURES) + "/worked_example.txt"));
  std::vector<SoruStruct> again(500);
  ASSERT_EQ(ParseTableText(canonical, again), count);
  EXPECT_TRUE(std::equal(bank.begin(), bank.end(), again.begin()));
}

}  // namespace
}  // namespace qlx
