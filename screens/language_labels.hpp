#pragma once

#include "platform/engine/widgets.hpp"
#include "screens/code_version.hpp"

namespace qlx {

// The fixed texts of the interface in Turkish and English, written by the two language buttons.
class LanguageScript : public engine::Component {
 public:
  explicit LanguageScript(CodeVersion codeVersion) : version(codeVersion) {}

  engine::Text* CurrentLang = nullptr;
  engine::Text* RateUs = nullptr;
  engine::Text* ShareText = nullptr;
  engine::Text* LanguagesTxt = nullptr;
  engine::Text* Begin = nullptr;
  engine::Text* ExitTxt = nullptr;
  engine::Text* ExitTxt2 = nullptr;
  engine::Text* ReturnText = nullptr;
  engine::Text* OneriTxt = nullptr;
  engine::Text* PrivText = nullptr;
  engine::Text* LumoTxt = nullptr;
  engine::Text* OtherGamesBTN = nullptr;
  engine::Text* CopyrightTxt = nullptr;
  engine::Text* PauseText = nullptr;
  engine::Text* ResumeText = nullptr;
  engine::Text* PauseReturnText = nullptr;
  engine::Text* LeaderboardText = nullptr;
  engine::Text* OneriAttentionText = nullptr;
  engine::Text* VersionTxt = nullptr;
  engine::Text* QuestionCounterTxt = nullptr;

  void TurkishLanguageScript();
  void EnglishLanguageScript();

 private:
  struct Texts;
  void WriteLabels(bool turkish);
  void AddVersion();

  const CodeVersion version;
};

}  // namespace qlx
