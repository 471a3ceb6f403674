// The test double: scripted answers, or answers the test gives by hand.
#include "platform/games/scripted_games_client.hpp"

#include <stdexcept>

namespace qlx::games {

ScriptedClient::Pending ScriptedClient::Take(const std::string& kind) {
  for (auto it = pending.begin(); it != pending.end(); ++it) {
    if (it->kind == kind) {
      Pending taken = std::move(*it);
      pending.erase(it);
      return taken;
    }
  }
  throw std::logic_error("no pending " + kind + " call to answer");
}

std::vector<PlayerProfile> ScriptedClient::ProfilesFor(const std::vector<std::string>& ids) const {
  std::vector<PlayerProfile> found;
  for (const std::string& id : ids) {
    for (const PlayerProfile& p : profiles) {
      if (p.id == id) found.push_back(p);
    }
  }
  return found;
}

void ScriptedClient::AnswerBool(const std::string& kind, bool value) {
  engine_.Post(Take(kind).answerBool, value);
}

void ScriptedClient::AnswerScores(std::vector<ScoreEntry> page) {
  engine_.Post(Take("scores").answerScores, std::move(page));
}

void ScriptedClient::AnswerUsers(std::vector<PlayerProfile> found) {
  engine_.Post(Take("users").answerUsers, std::move(found));
}

void ScriptedClient::Authenticate(engine::Reply<bool> done) {
  if (autoAnswer) {
    engine_.Post(done, signInAccepted);
  } else {
    pending.push_back({"authenticate", 0, {}, std::move(done), {}, {}});
  }
}

void ScriptedClient::LoadScores(const ScoreQuery&, engine::Reply<std::vector<ScoreEntry>> done) {
  if (autoAnswer) {
    engine_.Post(done, scores);
  } else {
    pending.push_back({"scores", 0, {}, {}, std::move(done), {}});
  }
}

void ScriptedClient::LoadUsers(std::vector<std::string> playerIds,
                               engine::Reply<std::vector<PlayerProfile>> done) {
  if (autoAnswer) {
    engine_.Post(done, ProfilesFor(playerIds));
  } else {
    pending.push_back({"users", 0, std::move(playerIds), {}, {}, std::move(done)});
  }
}

void ScriptedClient::ReportScore(std::int64_t score, const std::string&, engine::Reply<bool> done) {
  reported.push_back(score);
  if (autoAnswer) {
    engine_.Post(done, reportAccepted);
  } else {
    pending.push_back({"report", score, {}, std::move(done), {}, {}});
  }
}

void ScriptedClient::ShowLeaderboardUI(const std::string& leaderboardId) {
  shown.push_back(leaderboardId);
  if (!view_.call) return;
  LeaderboardPage page{scores, {}, localPlayer};
  for (const ScoreEntry& entry : scores) {
    const std::vector<PlayerProfile> found = ProfilesFor({entry.playerId});
    page.names.push_back(found.empty() ? entry.playerId : found.front().userName);
  }
  engine_.Post(view_, page);
}

}  // namespace qlx::games
