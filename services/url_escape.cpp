// URL escaping.
#include "services/url_escape.hpp"

namespace qlx {

std::string EscapeURL(std::string_view text) {
  static constexpr std::string_view kReserved = "@&;:<>=?'/\\!#%+$,{}|^[]\"`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      escaped.push_back('+');
    } else if (byte < 32 || byte > 126 || kReserved.find(c) != std::string_view::npos) {
      escaped.push_back('%');
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0x0F]);
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace qlx
