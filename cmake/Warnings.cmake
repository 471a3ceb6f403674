# The house warning set: the same for GCC and Clang. Warnings are errors only when asked
# (scripts/test does): a player's or a packager's build must pass with a newer compiler too.
set(QLX_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
if(QLX_WERROR)
  list(APPEND QLX_WARNING_FLAGS -Werror)
endif()
