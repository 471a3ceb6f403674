// The desktop's share sheet: the clipboard.
#include "platform/desktop/desktop_intent_bridge.hpp"

#include "platform/engine/backend.hpp"
#include "platform/engine/log.hpp"

namespace qlx::desktop {

android::ShareOutcome DesktopIntentBridge::ShareText(const android::TextShare& share) {
  shared_.push_back(share);
  const bool copied = backend_.SetClipboardText(share.text);
  log_.Info("share \"" + share.subject + "\": " + share.text +
            (copied ? " (copied to the clipboard)" : ""));
  return copied ? android::ShareOutcome::CopiedToClipboard : android::ShareOutcome::Failed;
}

}  // namespace qlx::desktop
