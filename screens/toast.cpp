// The toast.
#include "screens/toast.hpp"

namespace qlx {

void Toast::Show(const std::string& message) {
  if (label != nullptr) label->text = message;
  if (box != nullptr) box->SetActive(true);
  hiding_.Stop();
  hiding_ = StartCoroutine(HideLater());
}

engine::Routine Toast::HideLater() {
  co_await engine::WaitForSeconds{length};
  if (box != nullptr) box->SetActive(false);
}

}  // namespace qlx
