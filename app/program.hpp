// qlx-quiz's program: the command line, the back end, and the run.
#pragma once

#include <string>
#include <vector>

#include "screens/code_version.hpp"

namespace qlx::app {

// Runs the game as the command line says; returns the exit status.
int RunProgram(const std::vector<std::string>& args, const CodeVersion& codeVersion);

}  // namespace qlx::app
