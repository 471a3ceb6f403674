#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/widgets.hpp"
#include "quiz/question_record.hpp"

namespace qlx {

// What the two quiz controllers share: the question bank, the widgets of the round and the
// scene-start steps around the bank. `Self` gives each controller class statics of its own and
// supplies the bank (BuildBank); `BankSize` is the number of records its bank holds.
template <class Self, int BankSize>
class RoundController : public engine::Component {
 public:
  using SoruStruct = qlx::SoruStruct;

  static constexpr int SoruSiniri = 15;  // questions per round
  static constexpr int kBankSize = BankSize;

  // Records filled, the record on screen, the records shown since the list was last emptied.
  static inline std::int32_t SoruSayisi = 0;
  static inline std::int32_t SoruIndex = 0;
  static inline std::vector<std::int32_t> UsedIndex;

  // Back to the values of a fresh program start (tests).
  static void ResetStatics() {
    SoruSayisi = 0;
    SoruIndex = 0;
    UsedIndex.clear();
  }

  // Widgets, bound by the scene.
  engine::Button* AButton = nullptr;
  engine::Button* BButton = nullptr;
  engine::Button* CButton = nullptr;
  engine::Button* DButton = nullptr;
  engine::Button* MainButton = nullptr;
  engine::Button* FinalButton = nullptr;
  engine::Button* TRButton = nullptr;
  engine::Button* ENButton = nullptr;

  // Filled at scene start.
  engine::Text* ABTNTxt = nullptr;
  engine::Text* BBTNTxt = nullptr;
  engine::Text* CBTNTxt = nullptr;
  engine::Text* DBTNTxt = nullptr;
  engine::Image* ABTNImg = nullptr;
  engine::Image* BBTNImg = nullptr;
  engine::Image* CBTNImg = nullptr;
  engine::Image* DBTNImg = nullptr;
  std::vector<engine::PictureRef> BackgroundTextures;
  std::vector<engine::PictureRef> QImages;

  // The bank: always BankSize records, empty until filled.
  std::vector<SoruStruct> SoruVerileri = std::vector<SoruStruct>(BankSize);

  // Scene start: the answer buttons' parts, the pictures, the bindings, the bank, and last the
  // press of the language button that matches the system language.
  void Start() override {
    CollectAnswerParts();
    BackgroundTextures = engine().resources().LoadPictures("Images/FanartBG");
    QImages = engine().resources().LoadPictures("Images/QImages");
    self().BuildBank();  // may throw: a malformed shipped table ends the start here
    PressLanguageButton();
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }

  void DogruCevapYaz(int SoruIndex_, char CorrectAnswer) {
    qlx::DogruCevapYaz(SoruVerileri, SoruIndex_, CorrectAnswer);
  }
  void SoruyaResimEkle(int SoruIndex_, int ImageFileIndex) {
    qlx::SoruyaResimEkle(SoruVerileri, SoruIndex_, ImageFileIndex);
  }
  // Makes every record empty again.
  void EmptyBank() {
    for (SoruStruct& record : SoruVerileri) record = SoruStruct{};
  }

  // Runs the listeners of the language button that matches the system language, whatever state
  // the button is in.
  void PressLanguageButton() {
    const bool turkish =
        engine().application().systemLanguage() == engine::SystemLanguage::Turkish;
    engine::Button* button = turkish ? TRButton : ENButton;
    if (button != nullptr) button->onClick.Invoke();
  }

 private:
  void CollectAnswerParts() {
    engine::Button* buttons[] = {AButton, BButton, CButton, DButton};
    engine::Text** texts[] = {&ABTNTxt, &BBTNTxt, &CBTNTxt, &DBTNTxt};
    engine::Image** images[] = {&ABTNImg, &BBTNImg, &CBTNImg, &DBTNImg};
    for (int i = 0; i < 4; ++i) {
      if (buttons[i] == nullptr) continue;
      *texts[i] = buttons[i]->gameObject().template GetComponentInChildren<engine::Text>();
      *images[i] = buttons[i]->gameObject().template GetComponent<engine::Image>();
    }
  }
};

}  // namespace qlx
