#include "platform/android/desktop_intent_bridge.hpp"

#include "platform/engine/log.hpp"

namespace qlx::android {

void DesktopIntentBridge::ShareText(const TextShare& share) {
  shared_.push_back(share);
  const bool copied = clipboard_ && clipboard_(share.text);
  log_.Info("share \"" + share.subject + "\": " + share.text +
            (copied ? " (copied to the clipboard)" : ""));
}

}  // namespace qlx::android
