// The floor of the headless start: a program that only reads the font file and says how long it
// is, the least a run that shows text has to do.
//   bare_read_font FONT
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_read_font FONT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (!in.eof() || bytes.empty()) {
    std::fprintf(stderr, "bare_read_font: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%zu\n", bytes.size());
  return 0;
}
