// Sign-in, the top entry and the posts of the leaderboard component.
#include "services/leaderboard.hpp"

#include <cstdint>
#include <vector>

#include "platform/engine/engine.hpp"
#include "state/language_texts.hpp"
#include "state/score_state.hpp"

namespace qlx {

PlayGamesController::PlayGamesController(games::Client& client, std::string leaderboardId)
    : client_(client), leaderboard_qlx_lumo_fan_quiz_leaderboard(std::move(leaderboardId)) {}

void PlayGamesController::Start() {
  AuthenticateUser();
}

void PlayGamesController::SetStatus(const std::string& text) {
  if (LeadersTXT != nullptr) LeadersTXT->text = text;
}

void PlayGamesController::AuthenticateUser() {
  SetStatus(Texts().signingIn);
  client_.Activate();
  client_.Authenticate({lifetime(), [this](bool success) {
                          if (success) {
                            SetStatus(Texts().signedIn);
                            CreateLeaderboard();
                            engine().log().Info("Logged in to Google Play Games Services");
                          } else {
                            SetStatus(Texts().signInFailed);
                            engine().log().Error("Unable to sign in to Google Play Games Services");
                          }
                        }});
}

void PlayGamesController::CreateLeaderboard() {
  SetStatus(Texts().loading);
  games::ScoreQuery query;
  query.leaderboardId = leaderboard_qlx_lumo_fan_quiz_leaderboard;
  query.start = games::LeaderboardStart::TopScores;
  query.rows = 100;
  query.collection = games::LeaderboardCollection::Public;
  query.timeSpan = games::LeaderboardTimeSpan::AllTime;
  // Each load keeps its own ids, so overlapping loads never mix; the last answer wins.
  client_.LoadScores(
      query, {lifetime(), [this](std::vector<games::ScoreEntry> page) {
                std::vector<std::string> ids;
                for (const games::ScoreEntry& entry : page)
                  ids.push_back(entry.playerId);
                client_.LoadUsers(
                    std::move(ids),
                    {lifetime(), [this](std::vector<games::PlayerProfile> profiles) {
                       if (profiles.empty()) return;  // the label keeps loading
                       SetStatus("<color=#FFD700>#1 = " + profiles.front().userName + "</color>");
                     }});
              }});
}

void PlayGamesController::PostToLeaderboard() {
  const std::int64_t score = skorScript::TotalScore();
  client_.ReportScore(score, leaderboard_qlx_lumo_fan_quiz_leaderboard,
                      {lifetime(), [this](bool success) {
                         if (success) {
                           engine().log().Info("Posted new score to leaderboard");
                         } else {
                           engine().log().Error("Unable to post new score to leaderboard");
                         }
                       }});
}

void PlayGamesController::ShowLeaderboardUI() {
  client_.ShowLeaderboardUI(leaderboard_qlx_lumo_fan_quiz_leaderboard);
}

}  // namespace qlx
