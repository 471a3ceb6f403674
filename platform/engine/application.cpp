#include "platform/engine/application.hpp"

#include "platform/engine/backend.hpp"

namespace qlx::engine {

void Application::OpenURL(const std::string& url) {
  opened_.push_back(url);
  backend_->OpenURL(url);
}

std::vector<std::string> Application::TakeOpened() {
  std::vector<std::string> taken;
  taken.swap(opened_);
  return taken;
}

}  // namespace qlx::engine
