#pragma once

#include "screens/code_version.hpp"

namespace qlx::app {

// The code version stamped into this build.
CodeVersion BuildCodeVersion();

}  // namespace qlx::app
