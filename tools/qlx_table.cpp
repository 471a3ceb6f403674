// qlx-table: checks, prints, formats and publishes question tables for the question writers.
//
//   qlx-table check FILE         the number of records, or FILE:LINE:COLUMN: error: …
//   qlx-table dump FILE          the records as JSON, an absent text as null
//   qlx-table dump --builtin     the built-in bank, the same way
//   qlx-table fmt [--stdout] FILE
//                                reads leniently (any run of blanks and line breaks is one
//                                separator) and rewrites FILE in the canonical form
//   qlx-table publish FILE [--settings FILE]
//                                checks FILE and puts it on the table server

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/ftp/curl_ftp_client.hpp"
#include "tools/publish.hpp"
#include "tools/table_commands.hpp"

namespace {

int Usage() {
  std::cerr << "usage: qlx-table check FILE\n"
               "       qlx-table dump FILE | --builtin\n"
               "       qlx-table fmt [--stdout] FILE\n"
               "       qlx-table publish FILE [--settings FILE]\n";
  return qlx::tools::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qlx::tools;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  // A file is never an option: "fmt --stdout" has forgotten its file.
  const auto is_file = [](const std::string& arg) { return !arg.starts_with("--"); };
  if (command == "fmt") {
    const bool to_stdout = args.size() == 3 && args[1] == "--stdout";
    if (args.size() != (to_stdout ? 3u : 2u) || !is_file(args.back())) return Usage();
    return FormatTable(args.back(), to_stdout);
  }
  if (command == "publish") {
    std::optional<std::string> settings;
    if (args.size() == 4 && args[2] == "--settings") {
      settings = args[3];
    } else if (args.size() != 2) {
      return Usage();
    }
    if (!is_file(args[1])) return Usage();
    qlx::ftp::CurlClient client;
    return PublishTable(args[1], settings, client);
  }
  if (args.size() != 2) return Usage();
  if (command == "check" && is_file(args[1])) return CheckTable(args[1]);
  if (command == "dump" && args[1] == "--builtin") return DumpBuiltinBank();
  if (command == "dump" && is_file(args[1])) return DumpTable(args[1]);
  return Usage();
}
