// The built-in bank: its shape record by record, and its controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/text_file.hpp"
#include "quiz/builtin_controller.hpp"
#include "quiz/builtin_questions.hpp"
#include "quiz/table_parser.hpp"
#include "tests/support/game_scene.hpp"

namespace qlx {
namespace {

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i)
    r.push_back(i);
  return r;
}
std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<SoruStruct> BuiltinBank() {
  std::vector<SoruStruct> bank(NewGecisScriptOld::kBankSize);
  WriteBuiltinQuestions(bank);
  return bank;
}

std::size_t CodePoints(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The bank's shape, record by record, against the game's table of what each record carries.
TEST(BuiltinBankTest, TheShapeOfEveryRecord) {
  const std::vector<SoruStruct> bank = BuiltinBank();
  // Which Turkish answers and credits each record carries: "abcd" and "author" letters.
  std::map<int, std::string> carries;
  for (int i : Join({{148, 175},
                     Range(181, 189),
                     Range(191, 208),
                     {210},
                     Range(212, 219),
                     {221},
                     Range(223, 228),
                     Range(230, 234),
                     Range(236, 238)})) {
    carries[i] = "author";
  }
  for (int i : {0,   37,  38,  39,  40,  49,  65,  77,  79,  90,  103,
                105, 112, 130, 131, 134, 138, 139, 151, 161, 177, 178}) {
    carries[i] = "abcd";
  }
  for (int i : {190, 209, 220, 222, 229, 235})
    carries[i] = "abcd author";
  for (int i : {68, 106, 124})
    carries[i] = "a";
  carries[117] = "cd";
  for (int i : {132, 173})
    carries[i] = "d";
  carries[147] = "d author";
  ASSERT_EQ(carries.size(), 88u);

  const int pictures[] = {8, 15, 6, 13, 7, 14, 10, 9, 11, 1, 2, 0, 12, 3, 4, 5};
  std::map<char, int> letters;
  std::set<std::string> authors;
  for (int i = 0; i < 239; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    const SoruStruct& r = bank[static_cast<std::size_t>(i)];
    const std::string& expected = carries.count(i) ? carries[i] : "";
    std::string has;
    if (r.ATRTXT) has += "a";
    if (r.BTRTXT) has += "b";
    if (r.CTRTXT) has += "c";
    if (r.DTRTXT) has += "d";
    if (r.Author) has += has.empty() ? "author" : " author";
    EXPECT_EQ(has, expected);
    ASSERT_TRUE(r.SoruTXT && r.SoruTRTXT && r.ATXT && r.BTXT && r.CTXT && r.DTXT);
    EXPECT_GE(CodePoints(*r.SoruTXT), 12u);
    EXPECT_LE(CodePoints(*r.SoruTXT), 80u);
    EXPECT_GE(CodePoints(*r.SoruTRTXT), 10u);
    EXPECT_LE(CodePoints(*r.SoruTRTXT), 80u);
    for (const auto* answer :
         {&r.ATXT, &r.BTXT, &r.CTXT, &r.DTXT, &r.ATRTXT, &r.BTRTXT, &r.CTRTXT, &r.DTRTXT}) {
      if (!*answer) continue;
      EXPECT_GE(CodePoints(**answer), 1u);
      EXPECT_LE(CodePoints(**answer), 36u);
      EXPECT_EQ((*answer)->find('\n'), std::string::npos);
    }
    if (r.Author) {
      EXPECT_GE(CodePoints(*r.Author), 4u);
      EXPECT_LE(CodePoints(*r.Author), 20u);
      authors.insert(*r.Author);
    }
    const int flags = r.ACorrect + r.BCorrect + r.CCorrect + r.DCorrect;
    EXPECT_EQ(flags, 1);
    letters[r.ACorrect ? 'A' : r.BCorrect ? 'B' : r.CCorrect ? 'C' : 'D']++;
    if (i >= 95 && i <= 110) {
      EXPECT_TRUE(r.HasImage);
      EXPECT_EQ(r.QImageIndex, pictures[i - 95]);
    } else {
      EXPECT_FALSE(r.HasImage);
    }
  }
  EXPECT_EQ(letters, (std::map<char, int>{{'A', 60}, {'B', 58}, {'C', 63}, {'D', 58}}));
  EXPECT_EQ(authors.size(), 47u);
  EXPECT_EQ(bank[147].Author, bank[148].Author);
  EXPECT_EQ(bank[183].Author, bank[184].Author);
  for (std::size_t i = 239; i < bank.size(); ++i)
    EXPECT_EQ(bank[i], SoruStruct{}) << i;
}

std::string Normalised(const std::string& question) {
  std::string key;
  for (char c : question) {
    if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
      key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return key;
}

TEST(BuiltinBankTest, TheShippedTableAndNoQuestionTwiceAcrossBothBanks) {
  const auto bytes = engine::ReadFileBytes(std::string(QLX_SOURCE_DATA) + "/Data/qlxdata.txt");
  ASSERT_TRUE(bytes.has_value());
  std::vector<SoruStruct> table(500);
  const int count = ParseTableText(*bytes, table);
  EXPECT_GE(count, 150);
  int turkish = 0, credited = 0, pictured = 0;
  std::map<std::string, std::string> seen;
  const auto add = [&seen](const std::string& question, const std::string& where) {
    const auto [it, fresh] = seen.emplace(Normalised(question), where);
    EXPECT_TRUE(fresh) << where << " repeats " << it->second << ": " << question;
  };
  for (int i = 0; i < count; ++i) {
    const SoruStruct& r = table[static_cast<std::size_t>(i)];
    turkish += r.ATRTXT.has_value();
    credited += r.Author.has_value();
    if (r.HasImage) {
      ++pictured;
      EXPECT_GE(r.QImageIndex, 0);
      EXPECT_LT(r.QImageIndex, 16);
    }
    EXPECT_EQ(r.ACorrect + r.BCorrect + r.CCorrect + r.DCorrect, 1) << "table record " << i;
    add(r.SoruTXT.value_or(""), "table record " + std::to_string(i));
  }
  EXPECT_GE(turkish, 20);
  EXPECT_GE(credited, 20);
  EXPECT_GE(pictured, 8);
  const std::vector<SoruStruct> builtin = BuiltinBank();
  for (int i = 0; i < 239; ++i) {
    add(builtin[static_cast<std::size_t>(i)].SoruTXT.value_or(""),
        "built-in record " + std::to_string(i));
  }
}

class BuiltinControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { NewGecisScriptOld::ResetStatics(); }

  static NewGecisScriptOld* Controller(testing::GameScene& game) {
    return game.Find("GameManager")->GetComponent<NewGecisScriptOld>();
  }
};

TEST_F(BuiltinControllerTest, RecordsShowWithTheirPicturesAndTurkishFallbacks) {
  testing::GameScene game(testing::PlainTable(3), engine::SystemLanguage::Turkish, true,
                          scene::Bank::Builtin);
  game.Start();
  NewGecisScriptOld* quiz = Controller(game);
  ASSERT_NE(quiz, nullptr);
  EXPECT_EQ(NewGecisScriptOld::SoruSayisi, 239);
  EXPECT_EQ(NewGecisScript::SoruSayisi, 0) << "each controller has statics of its own";
  game.Press("MainButton");
  const auto show = [&](int index) {
    // The draw is random: put the record wanted where the draw will look.
    NewGecisScriptOld::SoruIndex = index;
    NewGecisScriptOld::UsedIndex.clear();
    for (int i = 0; i < 239; ++i) {
      if (i != index) NewGecisScriptOld::UsedIndex.push_back(i);
    }
    quiz->SoruGetir();
    EXPECT_EQ(NewGecisScriptOld::SoruIndex, index);
  };
  const SoruStruct* bank = quiz->SoruVerileri.data();
  show(95);
  ASSERT_TRUE(game.Shown("QImage"));
  EXPECT_EQ(game.Image("QImage").sprite->name, "08_half_note");
  show(106);
  EXPECT_EQ(game.Image("QImage").sprite->name, "00_key_c");
  show(5);
  EXPECT_FALSE(game.Shown("QImage"));
  EXPECT_EQ(game.Label("SoruText").text, *bank[5].SoruTRTXT);
  EXPECT_EQ(game.Label("ABTNTxt").text, *bank[5].ATXT);
  EXPECT_EQ(game.Label("AuthorTxt").text, "");
  show(68);
  EXPECT_EQ(game.Label("ABTNTxt").text, *bank[68].ATRTXT);
  EXPECT_EQ(game.Label("BBTNTxt").text, *bank[68].BTXT);
  show(117);
  EXPECT_EQ(game.Label("BBTNTxt").text, *bank[117].BTXT);
  EXPECT_EQ(game.Label("CBTNTxt").text, *bank[117].CTRTXT);
  EXPECT_EQ(game.Label("DBTNTxt").text, *bank[117].DTRTXT);
  show(147);
  const std::string credit = game.Label("AuthorTxt").text;
  show(148);
  EXPECT_EQ(game.Label("AuthorTxt").text, credit);
  EXPECT_EQ(credit, "~ Teşekkürler " + *bank[147].Author + " :) ~");
}

TEST_F(BuiltinControllerTest, TooFewPicturesAreLoggedAndNothingIsReadOutsideTheList) {
  testing::HeadlessScene scene({}, "/nonexistent");  // shipped data without pictures
  auto& quiz = scene.engine.root().AddChild("GameManager").AddComponent<NewGecisScriptOld>();
  scene.engine.StartScene();
  EXPECT_EQ(NewGecisScriptOld::SoruSayisi, 239);
  EXPECT_TRUE(std::any_of(scene.errors.begin(), scene.errors.end(), [](const std::string& e) {
    return e.find("Images/QImages holds 0 pictures") != std::string::npos;
  }));
  EXPECT_EQ(quiz.PictureFor(8), nullptr);
  EXPECT_NE(scene.errors.back().find("question picture 8 is missing"), std::string::npos);
}

TEST_F(BuiltinControllerTest, ARoundPlaysToTheFinalScreen) {
  testing::GameScene game(testing::PlainTable(3), engine::SystemLanguage::English, true,
                          scene::Bank::Builtin);
  game.Start();
  // The count label shows the bank of the controller the scene carries; there is nothing to
  // update, and the button says so in the player's language.
  EXPECT_EQ(game.Label("QuestionCounterTxt").text, "Active Question Count = 239");
  EXPECT_FALSE(game.Button("UpdateButton").interactable);
  EXPECT_EQ(game.Label("UpdateTxt").text, "CHECK FOR UPDATES");
  game.Press("TRButton");
  EXPECT_EQ(game.Label("UpdateTxt").text, "GÜNCELLEMELERİ DENETLE");
  game.Press("ENButton");
  NewGecisScriptOld* quiz = Controller(game);
  game.Press("MainButton");
  for (int q = 0; q < 15; ++q) {
    const SoruStruct& r =
        quiz->SoruVerileri[static_cast<std::size_t>(NewGecisScriptOld::SoruIndex)];
    game.Press(r.ACorrect   ? "AButton"
               : r.BCorrect ? "BButton"
               : r.CCorrect ? "CButton"
                            : "DButton");
    game.Wait(1.0);
  }
  EXPECT_TRUE(game.Shown("FinalScene"));
  EXPECT_EQ(skorScript::TotalScore(), 225);
  EXPECT_EQ(game.games->reported, (std::vector<std::int64_t>{225}));
  EXPECT_NE(game.Label("finalTxt").text->find("\u2764You're a true QLX fan"), std::string::npos);
}

}  // namespace
}  // namespace qlx
