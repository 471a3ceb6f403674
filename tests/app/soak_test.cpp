// A soak: hundreds of random rounds in one run of the game (random answers, pauses, the back
// key, language switches, update presses), and the invariants that must hold all the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/process.hpp"

namespace qlx {
namespace {

constexpr int kRounds = 250;

// A random player: the script, and the dumps it asks for at the moments the checks need.
std::string RandomPlayer(std::mt19937& random) {
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  std::string script;
  for (int round = 0; round < kRounds; ++round) {
    if (chance(20)) script += chance(50) ? "press TRButton\n" : "press ENButton\n";
    if (chance(5)) script += "press UpdateButton\n";
    script += "press MainButton\ndump\n";
    for (int q = 0; q < 15; ++q) {
      if (chance(8)) {
        // A pause: resume, or leave for the menu and come back (the round goes on).
        script += "key back\nframe\n";
        script +=
            chance(70) ? "press ResumeButton\n" : "press PauseReturnMMButton\npress MainButton\n";
      }
      script += "press " + std::string(1, "ABCD"[random() % 4]) + "Button\n";
      if (chance(10)) script += "press " + std::string(1, "ABCD"[random() % 4]) + "Button\n";
      if (chance(10)) script += "key back\nframe\npress ResumeButton\n";  // during the reveal
      script += "wait 1\ndump\n";
    }
    if (chance(15)) script += "key back\nframe\npress ResumeButton\n";
    script += chance(80) ? "press FinalButton\n" : "key back\nframe\npress PauseReturnMMButton\n";
  }
  return script + "dump\n";
}

TEST(SoakTest, HundredsOfRandomRoundsKeepTheInvariants) {
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("qlx-soak-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  std::mt19937 random(20261224);
  const auto run = testing::Run(std::string(QLX_GAME) + " --headless --seed 3 --network off " +
                                    "--data-dir " + data.string() + " --script -",
                                RandomPlayer(random));
  ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);

  std::istringstream lines(run.out);
  std::string line;
  int finals = 0, dumps = 0;
  long long total = 0;
  std::set<int> shown_this_round;
  std::size_t used_before = 0;
  bool at_final = false;
  while (std::getline(lines, line)) {
    ++dumps;
    const nlohmann::json dump = nlohmann::json::parse(line);
    const nlohmann::json& state = dump["state"];
    const std::string counter = dump["labels"]["SoruNumarasi"];
    SCOPED_TRACE("dump " + std::to_string(dumps) + ", counter " + counter);
    const std::size_t used = state["UsedIndex"].size();
    if (used < used_before) shown_this_round.clear();  // the whole bank was shown: it starts over
    used_before = used;
    ASSERT_LE(state["Score"], 225);
    ASSERT_EQ(state["Score"], 15 * state["CorrectAnswer"].get<int>());
    if (counter == "1.") {
      ASSERT_EQ(state["CorrectAnswer"], 0) << "a round starts from zero";
      shown_this_round.clear();
    }
    const bool final_shown = dump["shown"] == nlohmann::json::array({"FinalScene"});
    if (final_shown && !at_final) {  // a round has just ended (later dumps may show it again)
      ++finals;
      total += state["Score"].get<int>();
      ASSERT_EQ(state["TotalScore"], total) << "the total is the sum of the rounds";
      shown_this_round.clear();
    }
    at_final = final_shown;
    if (final_shown) continue;
    if (counter != "0" && dump["shown"].size() == 1 && dump["shown"][0] == "SoruScene") {
      const int index = state["SoruIndex"];
      const bool fresh = shown_this_round.insert(index).second;
      // The same index twice in a row is one question seen twice (a pause, a second press).
      ASSERT_TRUE(fresh || index == state["UsedIndex"].back()) << "question " << index << " again";
    }
  }
  EXPECT_GE(finals, kRounds * 9 / 10) << "most rounds reach their end";
  // Nothing at error level that the script did not ask for: the only error a player here can
  // provoke is the update press without a network and without a saved copy.
  std::istringstream errors(run.err);
  while (std::getline(errors, line)) {
    if (line.rfind("[error]", 0) != 0) continue;
    EXPECT_NE(line.find("cannot read the saved question table"), std::string::npos) << line;
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace qlx
