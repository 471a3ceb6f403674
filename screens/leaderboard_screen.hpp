// The game's own leaderboard screen: the top ten, the player's row marked.
#pragma once

#include <array>

#include "platform/engine/widgets.hpp"
#include "platform/games/games_client.hpp"

namespace qlx {

// The standings in the game's style, over whatever screen is shown: rank, name and points of
// the top ten, the player's row highlighted and marked, closed by its button or the back key.
// Its texts are written in the language in force when it opens.
class LeaderboardScreen : public engine::Component {
 public:
  static constexpr std::size_t kRows = 10;
  struct Row {
    engine::Image* band = nullptr;
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    engine::Text* points = nullptr;
  };

  engine::SceneObject* LeaderboardScene = nullptr;
  engine::Text* title = nullptr;
  engine::Text* playerHeading = nullptr;
  engine::Text* pointsHeading = nullptr;
  engine::Text* empty = nullptr;
  engine::Text* closeCaption = nullptr;
  std::array<Row, kRows> rows{};

  void Show(const games::LeaderboardPage& page);
  void Close();
  // The back key closes it, and goes no further (on the main menu it would quit the game).
  void Update() override;
};

}  // namespace qlx
