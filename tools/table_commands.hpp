// qlx-table's commands on question tables: check, dump and fmt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quiz/question_record.hpp"
#include "tools/table_file.hpp"

namespace qlx::tools {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;  // a bad table, or a file or stream that failed
inline constexpr int kUsage = 2;

// A table file that check accepts, with its records.
struct CheckedTable {
  TableFile file;
  std::vector<SoruStruct> bank;
  int count = 0;
};

// The table in `file` read as check (and the game) reads it; nothing once the first fault has
// been printed on standard error: FILE:LINE:COLUMN: error: … for a fault in the table.
std::optional<CheckedTable> ReadCheckedTable(const std::string& file);

// Each command prints its result on standard output and its errors on standard error, and
// returns the exit status; a result that cannot be written fails too.

// "FILE: N records".
int CheckTable(const std::string& file);
// The records as JSON, an absent text as null.
int DumpTable(const std::string& file);
// The built-in bank, the same way.
int DumpBuiltinBank();
// Reads leniently (any run of blanks and line breaks is one separator) and rewrites the file in
// the canonical form, or prints it with `toStandardOutput`. A table it cannot read, an empty
// one, and a file it may not write are left as they were.
int FormatTable(const std::string& file, bool toStandardOutput);

}  // namespace qlx::tools
