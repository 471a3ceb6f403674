// The bridge to Android's intents: the share sheet.
#pragma once

#include <string>

namespace qlx::android {

// A text for the system's share sheet: on Android an ACTION_SEND intent of type text/plain
// with a subject and a text, offered through a chooser with this title.
struct TextShare {
  std::string subject;
  std::string text;
  std::string chooserTitle;
};

// What became of a share: the sheet took it, or (on a platform without one) the text went to
// the clipboard, or nothing took it.
enum class ShareOutcome { Shared, CopiedToClipboard, Failed };

// The game's bridge to Android's intents. Failing is the platform's business: the game goes on.
class IntentBridge {
 public:
  virtual ~IntentBridge() = default;
  virtual ShareOutcome ShareText(const TextShare& share) = 0;
};

}  // namespace qlx::android
