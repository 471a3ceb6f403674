// qlx-table as a question writer runs it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/process.hpp"

namespace qlx {
namespace {

const std::string kTool = QLX_TABLE_TOOL;
const std::string kExample = std::string(QLX_TEST_FIXTURES) + "/worked_example.txt";

TEST(QlxTableTest, DumpPrintsTheRecordsWithTheirFieldNames) {
  const auto run = testing::Run(kTool + " dump " + kExample);
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json records = nlohmann::json::parse(run.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["SoruTXT"], "What colour is a clear sky ? ");
  EXPECT_EQ(records[0]["Author"], "Sample Fan ");
  EXPECT_EQ(records[0]["QImageIndex"], 3);
  EXPECT_TRUE(records[1]["ATRTXT"].is_null());
  EXPECT_TRUE(records[1]["Author"].is_null());
  EXPECT_EQ(records[1]["CCorrect"], true);
  EXPECT_EQ(records[1].size(), 17u);
}

TEST(QlxTableTest, ATrailingBlankIsReportedThenRepairedByFmt) {
  const std::string file =
      std::filesystem::temp_directory_path() / ("qlx-table-" + std::to_string(::getpid()) + ".txt");
  {
    std::ofstream out(file, std::ios::binary);
    out << "Q1 * S1 * a * b * c * d * A \n"  // a blank at the end of line 1
           "Q2  two * S2 * a * b * c * d * TR x * y * z * w * B AUTHOR Fan  Name *\n\n"
           "Q3 * S3 * a * b * c * d * C PICTURE 4\r\n";
  }
  const auto check = testing::Run(kTool + " check " + file);
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.err.rfind(file + ":1:28: error: empty token", 0), 0u) << check.err;

  const auto fmt = testing::Run(kTool + " fmt " + file);
  ASSERT_EQ(fmt.status, 0) << fmt.err;
  EXPECT_EQ(testing::Slurp(file),
            "Q1 * S1 * a * b * c * d * A\n"
            "Q2 two * S2 * a * b * c * d * TR x * y * z * w * B AUTHOR Fan Name *\n"
            "Q3 * S3 * a * b * c * d * C PICTURE 4\n");
  const auto again = testing::Run(kTool + " check " + file);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, file + ": 3 records\n");
  std::filesystem::remove(file);
}

TEST(QlxTableTest, FmtLeavesATableItCannotReadUntouched) {
  const std::string file = std::filesystem::temp_directory_path() /
                           ("qlx-table-broken-" + std::to_string(::getpid()) + ".txt");
  const std::string broken = "Q1 * S1 * a * b * c * d * A PICTURE four\n";
  { std::ofstream(file, std::ios::binary) << broken; }
  const auto fmt = testing::Run(kTool + " fmt " + file);
  EXPECT_EQ(fmt.status, 1);
  EXPECT_NE(fmt.err.find("\"four\" is not a picture number"), std::string::npos) << fmt.err;
  EXPECT_EQ(testing::Slurp(file), broken);
  std::filesystem::remove(file);
}

TEST(QlxTableTest, UsageErrors) {
  EXPECT_EQ(testing::Run(kTool).status, 2);
  EXPECT_EQ(testing::Run(kTool + " lint " + kExample).status, 2);
  const auto missing = testing::Run(kTool + " check /nonexistent/table.txt");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("/nonexistent/table.txt: error:"), std::string::npos);
}

}  // namespace
}  // namespace qlx
