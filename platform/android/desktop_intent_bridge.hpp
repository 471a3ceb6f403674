#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/android/intent_bridge.hpp"

namespace qlx::engine {
class Log;
}

namespace qlx::android {

// The desktop has no share sheet: the text goes to the clipboard, when the platform offers one,
// and to the log. What was shared is kept for tests.
class DesktopIntentBridge final : public IntentBridge {
 public:
  using Clipboard = std::function<bool(const std::string& text)>;
  DesktopIntentBridge(engine::Log& log, Clipboard clipboard = {})
      : log_(log), clipboard_(std::move(clipboard)) {}

  void ShareText(const TextShare& share) override;

  const std::vector<TextShare>& shared() const { return shared_; }

 private:
  engine::Log& log_;
  Clipboard clipboard_;
  std::vector<TextShare> shared_;
};

}  // namespace qlx::android
