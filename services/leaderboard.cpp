#include "services/leaderboard.hpp"

#include <cstdint>
#include <vector>

#include "platform/engine/engine.hpp"
#include "state/language_state.hpp"
#include "state/score_state.hpp"

namespace qlx {

PlayGamesController::PlayGamesController(games::Client& client, std::string leaderboardId)
    : client_(client), leaderboard_qlx_lumo_fan_quiz_leaderboard(std::move(leaderboardId)) {
  active_ = this;
}

PlayGamesController::~PlayGamesController() {
  if (active_ == this) active_ = nullptr;
}

void PlayGamesController::Start() {
  AuthenticateUser();
}

void PlayGamesController::SetStatus(const std::string& text) {
  if (LeadersTXT != nullptr) LeadersTXT->text = text;
}

void PlayGamesController::AuthenticateUser() {
  SetStatus(TriggerScript::LangTR() ? "Giriş Yapılıyor..." : "Logging In...");
  client_.Activate();
  client_.Authenticate([this](bool success) {
    const bool turkish = TriggerScript::LangTR();
    if (success) {
      SetStatus(turkish ? "<color=green>Giriş Yapıldı...</color>"
                        : "<color=green>Logged In...</color>");
      CreateLeaderboard();
      engine().log().Info("Logged in to Google Play Games Services");
    } else {
      SetStatus(turkish ? "<color=red>Giriş Yapılamadı!</color>"
                        : "<color=red>Failed to Login!</color>");
      engine().log().Error("Unable to sign in to Google Play Games Services");
    }
  });
}

void PlayGamesController::CreateLeaderboard() {
  SetStatus(TriggerScript::LangTR() ? "Yükleniyor..." : "Loading...");
  games::ScoreQuery query;
  query.leaderboardId = leaderboard_qlx_lumo_fan_quiz_leaderboard;
  query.start = games::LeaderboardStart::TopScores;
  query.rows = 100;
  query.collection = games::LeaderboardCollection::Public;
  query.timeSpan = games::LeaderboardTimeSpan::AllTime;
  // Each load keeps its own ids, so overlapping loads never mix; the last answer wins.
  client_.LoadScores(query, [this](std::vector<games::ScoreEntry> page) {
    std::vector<std::string> ids;
    for (const games::ScoreEntry& entry : page)
      ids.push_back(entry.playerId);
    client_.LoadUsers(std::move(ids), [this](std::vector<games::PlayerProfile> profiles) {
      if (profiles.empty()) return;  // the label keeps the loading text
      SetStatus("<color=#FFD700>#1 = " + profiles.front().userName + "</color>");
    });
  });
}

void PlayGamesController::PostToLeaderboard() {
  if (active_ == nullptr) return;
  PlayGamesController& self = *active_;
  const std::int64_t score = skorScript::TotalScore();
  self.client_.ReportScore(score, self.leaderboard_qlx_lumo_fan_quiz_leaderboard,
                           [&self](bool success) {
                             if (success) {
                               self.engine().log().Info("Posted new score to leaderboard");
                             } else {
                               self.engine().log().Error("Unable to post new score to leaderboard");
                             }
                           });
}

void PlayGamesController::ShowLeaderboardUI() {
  client_.ShowLeaderboardUI(leaderboard_qlx_lumo_fan_quiz_leaderboard);
}

}  // namespace qlx
