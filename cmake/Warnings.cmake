# The house warning set: the same for GCC and Clang, errors unless QLX_WERROR is off.
set(QLX_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
if(QLX_WERROR)
  list(APPEND QLX_WARNING_FLAGS -Werror)
endif()
