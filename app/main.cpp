// qlx-quiz: the game. Everything but the code version stamped into this build lives in app/.
#include <string>
#include <vector>

#include "app/program.hpp"

// Generated at build time (cmake/BuildStamp.cmake), only when the game's code has changed.
qlx::CodeVersion BuildCodeVersion();

int main(int argc, char** argv) {
  return qlx::app::RunProgram(std::vector<std::string>(argv + 1, argv + argc), BuildCodeVersion());
}
