#include "screens/language_labels.hpp"

#include <string>

#include "quiz/quiz_controller.hpp"
#include "state/language_state.hpp"

namespace qlx {

struct LanguageScript::Texts {
  const char* CurrentLang;
  const char* RateUs;
  const char* ShareText;
  const char* LanguagesTxt;
  const char* VersionTxt;
  const char* Begin;
  const char* ExitTxt;
  const char* ExitTxt2;
  const char* ReturnText;
  const char* PauseReturnText;
  const char* OneriTxt;
  const char* PrivText;
  const char* LumoTxt;
  const char* CopyrightTxt;
  const char* PauseText;
  const char* ResumeText;
  const char* LeaderboardText;
  const char* OneriAttentionText;
  const char* OtherGamesBTN;
  const char* QuestionCounterTxt;
};

void LanguageScript::TurkishLanguageScript() {
  WriteLabels(true);
}
void LanguageScript::EnglishLanguageScript() {
  WriteLabels(false);
}

void LanguageScript::WriteLabels(bool turkish) {
  static constexpr Texts kTurkish{
      "Mevcut Dil = Türkçe",
      "Bizi Değerlendirin!",
      "Skorunuzu paylaşın!",
      "Diller:",
      "Son Güncelleme: ",
      "BAŞLA",
      "ÇIKIŞ",
      "ÇIKIŞ",
      "ANA MENÜYE DÖN",
      "ANA MENÜYE DÖN",
      "Soru Önerileri:",
      "GİZLİLİK POLİTİKASI",
      "QLX L.U.M.O. Fan Testi",
      "© 2020 QLX L.U.M.O. Tüm hakları saklıdır.",
      "Durduruldu",
      "DEVAM ET",
      "LİDER TAHTASI",
      "(Soruda isminiz gözükecek!)",
      "DIGER OYUNLAR",
      "Aktif Soru Sayısı = ",
  };
  static constexpr Texts kEnglish{
      "Current Language = English",
      "Rate Us!",
      "Share your score!",
      "Languages:",
      "Last Updated: ",
      "BEGIN",
      "EXIT",
      "EXIT",
      "RETURN TO MAIN MENU",
      "RETURN TO MAIN MENU",
      "Question Suggestions:",
      "PRIVACY POLICY",
      "QLX L.U.M.O. Quiz",
      "© 2020 QLX L.U.M.O. All rights reserved.",
      "Paused",
      "RESUME",
      "LEADERBOARD",
      "(Your name will be seen in question!)",
      "OTHER GAMES",
      "Active Question Count = ",
  };
  const Texts& t = turkish ? kTurkish : kEnglish;
  TriggerScript::LangTR(turkish);
  const auto write = [](engine::Text* label, const std::string& text) {
    if (label != nullptr) label->text = text;
  };
  // In the order of the game's label table.
  write(CurrentLang, t.CurrentLang);
  write(RateUs, t.RateUs);
  write(ShareText, t.ShareText);
  write(LanguagesTxt, t.LanguagesTxt);
  write(VersionTxt, t.VersionTxt);
  write(Begin, t.Begin);
  write(ExitTxt, t.ExitTxt);
  write(ExitTxt2, t.ExitTxt2);
  write(ReturnText, t.ReturnText);
  write(PauseReturnText, t.PauseReturnText);
  write(OneriTxt, t.OneriTxt);
  write(PrivText, t.PrivText);
  write(LumoTxt, t.LumoTxt);
  write(CopyrightTxt, t.CopyrightTxt);
  write(PauseText, t.PauseText);
  write(ResumeText, t.ResumeText);
  write(LeaderboardText, t.LeaderboardText);
  write(OneriAttentionText, t.OneriAttentionText);
  write(OtherGamesBTN, t.OtherGamesBTN);
  write(QuestionCounterTxt, t.QuestionCounterTxt + std::to_string(NewGecisScript::SoruSayisi));
  AddVersion();
}

void LanguageScript::AddVersion() {
  if (VersionTxt == nullptr) return;
  VersionTxt->text += FormatBuildDate(version) + " - v" + engine().application().version();
}

}  // namespace qlx
