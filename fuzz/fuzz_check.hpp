// What the fuzz targets share: a broken promise stops the run with a message.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qlx::fuzz {

// Stops the fuzzer, which keeps the input that did it.
inline void Require(bool promise, const char* what) {
  if (promise) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

}  // namespace qlx::fuzz
