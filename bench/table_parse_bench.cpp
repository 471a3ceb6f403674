// The question table's parse against a plain split of the same text into tokens: compare the
// two lines of one run (bench/whole_process.py prints their ratio).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quiz/question_record.hpp"
#include "quiz/table_parser.hpp"

namespace {

// 500 records of a realistic mix: a quarter with Turkish answers, credits and pictures.
std::string MakeTable() {
  std::string table;
  for (int i = 0; i < 500; ++i) {
    table += "Which composer wrote the opera number " + std::to_string(i) +
             " of this list ? * Bu listedeki " + std::to_string(i) +
             " numaralı operayı hangi besteci yazdı ? * Giuseppe Verdi * Richard Wagner * "
             "Giacomo Puccini * Gioachino Rossini * ";
    if (i % 4 == 0) table += "TR Verdi * Wagner * Puccini * Rossini * ";
    table += "ABCD"[i % 4];
    if (i % 4 == 1) table += " AUTHOR notakedi *";
    if (i % 4 == 2) table += " PICTURE " + std::to_string(i % 16);
    table += "\r\n";
  }
  return table;
}

const std::string& Table() {
  static const std::string table = MakeTable();
  return table;
}

void BM_PlainSplit(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::string> tokens;
    std::string current;
    for (char c : Table()) {
      if (c == ' ' || c == '\n') {
        tokens.push_back(current);
        current.clear();
      } else {
        current.push_back(c);
      }
    }
    tokens.push_back(current);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
}
BENCHMARK(BM_PlainSplit);

void BM_ParseTable(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<qlx::SoruStruct> bank(500);
    const int count = qlx::ParseTableText(Table(), bank);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
}
BENCHMARK(BM_ParseTable);

// The game's own path: the cleaned text split into the token list it keeps, then parsed.
void BM_ParseTableAsTheGameDoes(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<qlx::SoruStruct> bank(500);
    const std::string cleaned = qlx::CleanTableText(Table());
    const std::vector<std::string_view> words = qlx::SplitTableTokens(cleaned);
    const int count = qlx::ParseTableTokens(words, bank);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
}
BENCHMARK(BM_ParseTableAsTheGameDoes);

}  // namespace

BENCHMARK_MAIN();
