// The test double of the game services.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/games/games_client.hpp"

namespace qlx::games {

// The test double of the game services: the test decides every answer and when it comes.
// With `autoAnswer` each call is answered in the next frame with the scripted values; without
// it the calls wait in `pending` until the test answers them, in any order.
class ScriptedClient final : public Client {
 public:
  explicit ScriptedClient(engine::Engine& engine) : engine_(engine) {}

  struct Pending {
    std::string kind;  // "authenticate", "scores", "users" or "report"
    std::int64_t score = 0;
    std::vector<std::string> ids;
    engine::Reply<bool> answerBool;
    engine::Reply<std::vector<ScoreEntry>> answerScores;
    engine::Reply<std::vector<PlayerProfile>> answerUsers;
  };

  // The scripted answers.
  bool autoAnswer = true;
  bool signInAccepted = true;
  bool reportAccepted = true;
  std::vector<ScoreEntry> scores;
  std::vector<PlayerProfile> profiles;  // looked up by id

  // What was asked, in order.
  std::vector<std::int64_t> reported;
  std::vector<std::string> shown;
  int activations = 0;
  std::deque<Pending> pending;

  // Answers the oldest pending call of this kind (in the next frame).
  void AnswerBool(const std::string& kind, bool value);
  void AnswerScores(std::vector<ScoreEntry> page);
  void AnswerUsers(std::vector<PlayerProfile> found);

  void Activate() override { ++activations; }
  void Authenticate(engine::Reply<bool> done) override;
  void LoadScores(const ScoreQuery& query, engine::Reply<std::vector<ScoreEntry>> done) override;
  void LoadUsers(std::vector<std::string> playerIds,
                 engine::Reply<std::vector<PlayerProfile>> done) override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId,
                   engine::Reply<bool> done) override;
  // Records the request; with a view lent by the game, shows the scripted scores in it.
  void ShowLeaderboardUI(const std::string& leaderboardId) override;
  void SetLeaderboardView(engine::Reply<LeaderboardPage> view) override { view_ = std::move(view); }
  std::string localPlayer = "p2";

 private:
  Pending Take(const std::string& kind);
  std::vector<PlayerProfile> ProfilesFor(const std::vector<std::string>& ids) const;
  engine::Engine& engine_;
  engine::Reply<LeaderboardPage> view_;
};

}  // namespace qlx::games
