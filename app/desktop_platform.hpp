#pragma once

#include <filesystem>

#include "platform/engine/application.hpp"

namespace qlx::app {

// The per-user data folder of the desktop: $XDG_DATA_HOME/QLX/lumo-quiz, or
// ~/.local/share/QLX/lumo-quiz.
std::filesystem::path DefaultDataDir();

// On the desktop the network counts as reachable when an interface other than loopback is up.
bool NetworkInterfaceUp();

// The system language from the locale variables (LC_ALL, LC_MESSAGES, LANG): tr… is Turkish.
engine::SystemLanguage SystemLanguageFromEnvironment();

// The shipped data beside the program: <program folder>/../data.
std::filesystem::path ResourceRootBesideProgram();

}  // namespace qlx::app
