// The leaderboard component: sign-in, the top player in a label, posting the running total.
#pragma once

#include <string>

#include "platform/engine/widgets.hpp"
#include "platform/games/games_client.hpp"

namespace qlx {

// Signs the player in to the game services at scene start, shows the leaderboard's top player
// in LeadersTXT, posts the running total after every round and opens the services' screen.
class PlayGamesController : public engine::Component {
 public:
  PlayGamesController(games::Client& client, std::string leaderboardId);

  engine::Text* LeadersTXT = nullptr;

  void Start() override;

  // Puts the loading text on the label and loads the top entry into it.
  void CreateLeaderboard();
  // Posts the running total; the scene binds it to the end of every round.
  void PostToLeaderboard();
  void ShowLeaderboardUI();

 private:
  void AuthenticateUser();
  void SetStatus(const std::string& text);

  games::Client& client_;
  // The setting that names the game's one leaderboard.
  const std::string leaderboard_qlx_lumo_fan_quiz_leaderboard;
};

}  // namespace qlx
