// URL escaping of the tweet's texts.
#pragma once

#include <string>
#include <string_view>

namespace qlx {

// Escapes a text for a query value: a blank becomes "+", control and non-ASCII bytes and the
// characters @&;:<>=?'/\!#%+$,{}|^[]"` become "%" and two lower-case hex digits; everything
// else stays.
std::string EscapeURL(std::string_view text);

}  // namespace qlx
