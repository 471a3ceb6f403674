// The localised labels and the build date.
#include <gtest/gtest.h>

#include "quiz/quiz_controller.hpp"
#include "screens/code_version.hpp"
#include "screens/language_labels.hpp"
#include "state/language_state.hpp"
#include "tests/support/headless_scene.hpp"

namespace qlx {
namespace {

TEST(CodeVersionTest, TheBuildDateArithmetic) {
  struct Case {
    CodeVersion version;
    const char* date;
  };
  for (const Case& c :
       {Case{{1, 0, 0, 0}, "01/01/2000 00:00:00"}, Case{{1, 0, 0, 1}, "01/01/2000 00:00:02"},
        Case{{1, 0, 1, 0}, "01/02/2000 00:00:00"}, Case{{1, 0, 59, 43199}, "02/29/2000 23:59:58"},
        Case{{1, 0, 7485, 30605}, "06/29/2020 17:00:10"}}) {
    EXPECT_EQ(FormatBuildDate(c.version), c.date);
  }
}

class LanguageScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TriggerScript::Reset();
    NewGecisScript::ResetStatics();
    engine::SceneObject& object = scene.engine.root().AddChild("LanguageManager");
    labels = &object.AddComponent<LanguageScript>(CodeVersion{1, 0, 7485, 30605});
    labels->Controller = &object.AddComponent<NewGecisScript>();
    engine::Text** fields[] = {&labels->CurrentLang,     &labels->RateUs,
                               &labels->ShareText,       &labels->LanguagesTxt,
                               &labels->Begin,           &labels->ExitTxt,
                               &labels->ExitTxt2,        &labels->ReturnText,
                               &labels->OneriTxt,        &labels->PrivText,
                               &labels->LumoTxt,         &labels->OtherGamesBTN,
                               &labels->CopyrightTxt,    &labels->PauseText,
                               &labels->ResumeText,      &labels->PauseReturnText,
                               &labels->LeaderboardText, &labels->OneriAttentionText,
                               &labels->VersionTxt,      &labels->QuestionCounterTxt};
    for (engine::Text** field : fields) {
      *field = &object.AddChild("label").AddComponent<engine::Text>();
    }
  }

  testing::HeadlessScene scene{[] {
    engine::EngineConfig config;
    config.application.version = "1.4.0";
    return config;
  }()};
  LanguageScript* labels = nullptr;
};

TEST_F(LanguageScriptTest, EachLanguageWritesEveryLabelInItsOwnTexts) {
  NewGecisScript::SoruSayisi = 152;
  labels->EnglishLanguageScript();
  labels->TurkishLanguageScript();
  EXPECT_TRUE(TriggerScript::LangTR());
  EXPECT_EQ(labels->CurrentLang->text, "Mevcut Dil = Türkçe");
  EXPECT_EQ(labels->PrivText->text, "GİZLİLİK POLİTİKASI");
  EXPECT_EQ(labels->LeaderboardText->text, "LİDER TAHTASI");
  EXPECT_EQ(labels->ShareText->text, "Skorunuzu paylaşın!");
  EXPECT_EQ(labels->QuestionCounterTxt->text, "Aktif Soru Sayısı = 152");
  EXPECT_EQ(labels->VersionTxt->text, "Son Güncelleme: 06/29/2020 17:00:10 - v1.4.0");

  labels->EnglishLanguageScript();
  EXPECT_FALSE(TriggerScript::LangTR());
  EXPECT_EQ(labels->CurrentLang->text, "Current Language = English");
  EXPECT_EQ(labels->Begin->text, "BEGIN");
  EXPECT_EQ(labels->OneriAttentionText->text, "(Your name will be seen in question!)");
  EXPECT_EQ(labels->QuestionCounterTxt->text, "Active Question Count = 152");
  EXPECT_EQ(labels->VersionTxt->text, "Last Updated: 06/29/2020 17:00:10 - v1.4.0");
}

TEST_F(LanguageScriptTest, RepeatedPressesLeaveOneDateAndVersion) {
  labels->TurkishLanguageScript();
  labels->TurkishLanguageScript();
  EXPECT_EQ(labels->VersionTxt->text, "Son Güncelleme: 06/29/2020 17:00:10 - v1.4.0");
  EXPECT_EQ(labels->QuestionCounterTxt->text, "Aktif Soru Sayısı = 0");
}

}  // namespace
}  // namespace qlx
