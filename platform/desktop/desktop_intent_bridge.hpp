// The share sheet on the desktop: the shared text goes to the clipboard.
#pragma once

#include <string>
#include <vector>

#include "platform/android/intent_bridge.hpp"

namespace qlx::engine {
class Backend;
class Log;
}  // namespace qlx::engine

namespace qlx::desktop {

// The desktop has no share sheet: the text goes to the clipboard, when the platform offers one,
// and to the log. What was shared is kept for tests.
class DesktopIntentBridge final : public android::IntentBridge {
 public:
  DesktopIntentBridge(engine::Backend& backend, engine::Log& log) : backend_(backend), log_(log) {}

  android::ShareOutcome ShareText(const android::TextShare& share) override;

  const std::vector<android::TextShare>& shared() const { return shared_; }

 private:
  engine::Backend& backend_;
  engine::Log& log_;
  std::vector<android::TextShare> shared_;
};

}  // namespace qlx::desktop
