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
  engine_.Post([call = Take(kind).answerBool, value] { call(value); });
}

void ScriptedClient::AnswerScores(std::vector<ScoreEntry> page) {
  engine_.Post([call = Take("scores").answerScores, page = std::move(page)] { call(page); });
}

void ScriptedClient::AnswerUsers(std::vector<PlayerProfile> found) {
  engine_.Post([call = Take("users").answerUsers, found = std::move(found)] { call(found); });
}

void ScriptedClient::Authenticate(std::function<void(bool)> done) {
  if (autoAnswer) {
    engine_.Post([done = std::move(done), ok = signInAccepted] { done(ok); });
  } else {
    pending.push_back({"authenticate", 0, {}, std::move(done), {}, {}});
  }
}

void ScriptedClient::LoadScores(const ScoreQuery&,
                                std::function<void(std::vector<ScoreEntry>)> done) {
  if (autoAnswer) {
    engine_.Post([done = std::move(done), page = scores] { done(page); });
  } else {
    pending.push_back({"scores", 0, {}, {}, std::move(done), {}});
  }
}

void ScriptedClient::LoadUsers(std::vector<std::string> playerIds,
                               std::function<void(std::vector<PlayerProfile>)> done) {
  if (autoAnswer) {
    engine_.Post([done = std::move(done), found = ProfilesFor(playerIds)] { done(found); });
  } else {
    pending.push_back({"users", 0, std::move(playerIds), {}, {}, std::move(done)});
  }
}

void ScriptedClient::ReportScore(std::int64_t score, const std::string&,
                                 std::function<void(bool)> done) {
  reported.push_back(score);
  if (autoAnswer) {
    engine_.Post([done = std::move(done), ok = reportAccepted] { done(ok); });
  } else {
    pending.push_back({"report", score, {}, std::move(done), {}, {}});
  }
}

}  // namespace qlx::games
