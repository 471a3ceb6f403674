// The built-in bank's controller: its bank, count and pictures.
#include "quiz/builtin_controller.hpp"

#include "quiz/builtin_questions.hpp"

namespace qlx {

void NewGecisScriptOld::BuildBank() {
  if (QImages.size() < kPicturesNeeded) {
    engine().log().Error("Images/QImages holds " + std::to_string(QImages.size()) +
                         " pictures; the built-in questions need " +
                         std::to_string(kPicturesNeeded));
  }
  SorulariOlustur();
  SoruIndexBul();
}

void NewGecisScriptOld::SorulariOlustur() {
  WriteBuiltinQuestions(SoruVerileri);
}

void NewGecisScriptOld::SoruIndexBul() {
  for (std::size_t i = 0; i < SoruVerileri.size(); ++i) {
    if (!SoruVerileri[i].SoruTXT) {
      SoruSayisi = static_cast<std::int32_t>(i);
      return;
    }
  }
  SoruSayisi = static_cast<std::int32_t>(SoruVerileri.size());
}

engine::PictureRef NewGecisScriptOld::PictureFor(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= QImages.size()) {
    engine().log().Error("question picture " + std::to_string(index) + " is missing from " +
                         "Images/QImages (" + std::to_string(QImages.size()) + " pictures)");
    return nullptr;
  }
  return QImages[static_cast<std::size_t>(index)];
}

void WriteBuiltinQuestions(std::span<SoruStruct> bank) {
  const auto text = [](const char* value) -> std::optional<std::string> {
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  for (std::size_t i = 0; i < kBuiltinQuestions.size(); ++i) {
    const BuiltinQuestion& q = kBuiltinQuestions[i];
    SoruStruct& r = RecordAt(bank, static_cast<int>(i));
    r.SoruTXT = text(q.en);
    r.ATXT = text(q.a);
    r.BTXT = text(q.b);
    r.CTXT = text(q.c);
    r.DTXT = text(q.d);
    r.SoruTRTXT = text(q.tr);
    if (q.a_tr != nullptr) r.ATRTXT = text(q.a_tr);
    if (q.b_tr != nullptr) r.BTRTXT = text(q.b_tr);
    if (q.c_tr != nullptr) r.CTRTXT = text(q.c_tr);
    if (q.d_tr != nullptr) r.DTRTXT = text(q.d_tr);
    if (q.author != nullptr) r.Author = text(q.author);
    if (q.picture >= 0) SoruyaResimEkle(bank, static_cast<int>(i), q.picture);
    DogruCevapYaz(bank, static_cast<int>(i), q.right);
  }
}

}  // namespace qlx
