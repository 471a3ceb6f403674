// qlx-table: checks, prints and formats question tables for the question writers.
//
//   qlx-table check FILE         the number of records, or FILE:LINE:COLUMN: error: …
//   qlx-table dump FILE          the records as JSON, an absent text as null
//   qlx-table dump --builtin     the built-in bank, the same way
//   qlx-table fmt [--stdout] FILE
//                                reads leniently (any run of blanks and line breaks is one
//                                separator) and rewrites FILE in the canonical form

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/atomic_file.hpp"
#include "platform/engine/text_file.hpp"
#include "quiz/builtin_controller.hpp"
#include "quiz/builtin_questions.hpp"
#include "quiz/quiz_controller.hpp"
#include "quiz/table_parser.hpp"

namespace {

using qlx::SoruStruct;

constexpr int kUsage = 2;
constexpr int kBadTable = 1;

int Usage() {
  std::cerr << "usage: qlx-table check FILE\n"
               "       qlx-table dump FILE | --builtin\n"
               "       qlx-table fmt [--stdout] FILE\n";
  return kUsage;
}

struct Table {
  std::vector<SoruStruct> bank = std::vector<SoruStruct>(qlx::NewGecisScript::kBankSize);
  int count = 0;
};

bool ReadText(const std::string& file, std::string& text) {
  const auto bytes = qlx::engine::ReadFileBytes(file);
  if (!bytes) {
    std::cerr << file << ": error: cannot read the file\n";
    return false;
  }
  qlx::engine::TextError error;
  std::optional<std::string> decoded = qlx::engine::DecodeText(*bytes, error);
  if (!decoded) {
    std::cerr << file << ':' << error.line << ':' << error.column << ": error: " << error.Describe()
              << '\n';
    return false;
  }
  text = std::move(*decoded);
  return true;
}

void Report(const std::string& file, const qlx::TableError& e) {
  std::cerr << file << ':' << e.line() << ':' << e.column() << ": error: " << e.problem()
            << "; expected " << e.expected() << '\n';
}

nlohmann::ordered_json Text(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json();
}

nlohmann::ordered_json RecordJson(const SoruStruct& r) {
  return nlohmann::ordered_json{
      {"SoruTXT", Text(r.SoruTXT)}, {"SoruTRTXT", Text(r.SoruTRTXT)}, {"ATXT", Text(r.ATXT)},
      {"BTXT", Text(r.BTXT)},       {"CTXT", Text(r.CTXT)},           {"DTXT", Text(r.DTXT)},
      {"ATRTXT", Text(r.ATRTXT)},   {"BTRTXT", Text(r.BTRTXT)},       {"CTRTXT", Text(r.CTRTXT)},
      {"DTRTXT", Text(r.DTRTXT)},   {"Author", Text(r.Author)},       {"ACorrect", r.ACorrect},
      {"BCorrect", r.BCorrect},     {"CCorrect", r.CCorrect},         {"DCorrect", r.DCorrect},
      {"HasImage", r.HasImage},     {"QImageIndex", r.QImageIndex}};
}

int Dump(const std::vector<SoruStruct>& bank, int count) {
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i)
    all.push_back(RecordJson(bank[static_cast<std::size_t>(i)]));
  std::cout << all.dump(2) << '\n';
  return 0;
}

// The lenient reading of fmt: runs of blanks and line breaks collapse to one separator.
std::vector<std::string> LenientTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string current;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r') {
      if (!current.empty()) tokens.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) tokens.push_back(std::move(current));
  return tokens;
}

int Format(const std::string& file, const std::string& text, bool to_stdout) {
  Table table;
  const std::vector<std::string> tokens = LenientTokens(qlx::CleanTableText(text));
  try {
    table.count = qlx::ParseTableTokens(tokens, table.bank);
  } catch (const qlx::TableError& e) {
    // The lenient tokens no longer match the file's blanks; name the token's text instead.
    std::cerr << file << ": error: token " << e.token() + 1;
    if (e.token() < tokens.size()) std::cerr << " (\"" << tokens[e.token()] << "\")";
    std::cerr << ": " << e.problem() << "; expected " << e.expected() << '\n';
    return kBadTable;
  }
  std::string canonical;
  for (int i = 0; i < table.count; ++i) {
    canonical += qlx::FormatRecord(table.bank[static_cast<std::size_t>(i)]);
    canonical += '\n';
  }
  if (to_stdout) {
    std::cout << canonical;
    return 0;
  }
  if (const std::string error = qlx::engine::WriteFileAtomically(file, canonical); !error.empty()) {
    std::cerr << file << ": error: " << error << '\n';
    return kBadTable;
  }
  std::cerr << file << ": " << table.count << " records written in canonical form\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  if (command == "fmt") {
    const bool to_stdout = args.size() == 3 && args[1] == "--stdout";
    if (args.size() != (to_stdout ? 3u : 2u)) return Usage();
    const std::string& file = args.back();
    std::string text;
    if (!ReadText(file, text)) return kBadTable;
    return Format(file, text, to_stdout);
  }
  if ((command != "check" && command != "dump") || args.size() != 2) return Usage();
  const std::string& file = args[1];
  if (command == "dump" && file == "--builtin") {
    std::vector<SoruStruct> bank(qlx::NewGecisScriptOld::kBankSize);
    qlx::WriteBuiltinQuestions(bank);
    return Dump(bank, static_cast<int>(qlx::kBuiltinQuestionCount));
  }
  std::string text;
  if (!ReadText(file, text)) return kBadTable;
  Table table;
  try {
    table.count = qlx::ParseTableText(text, table.bank);
  } catch (const qlx::TableError& e) {
    Report(file, e);
    return kBadTable;
  }
  if (command == "dump") return Dump(table.bank, table.count);
  std::cout << file << ": " << table.count << " records\n";
  return 0;
}
