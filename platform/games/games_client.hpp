// The store's game services as the leaderboard component uses them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/lifetime.hpp"

namespace qlx::games {

// The store's game services, as the leaderboard component uses them. Every answer arrives
// later, on the main thread, in a later frame: never inside the call that asked, and never
// once the component that asked has gone (each answer names its owner).

struct ScoreEntry {
  std::string playerId;
  std::int64_t value = 0;
  int rank = 0;  // 1 for the top score
};

struct PlayerProfile {
  std::string id;
  std::string userName;
};

// The standings as the game's own leaderboard screen shows them: the top entries, each with the
// player's name, and which of them is the local player.
struct LeaderboardPage {
  std::vector<ScoreEntry> entries;
  std::vector<std::string> names;  // of entries[i]'s player
  std::string localPlayerId;
};

enum class LeaderboardStart { TopScores, PlayerCentered };
enum class LeaderboardCollection { Public, Social };
enum class LeaderboardTimeSpan { AllTime, Weekly, Daily };

struct ScoreQuery {
  std::string leaderboardId;
  LeaderboardStart start = LeaderboardStart::TopScores;
  int rows = 100;
  LeaderboardCollection collection = LeaderboardCollection::Public;
  LeaderboardTimeSpan timeSpan = LeaderboardTimeSpan::AllTime;
};

class Client {
 public:
  virtual ~Client() = default;

  // Makes this client the one that serves sign-in, scores and profiles.
  virtual void Activate() = 0;
  // Answers true when the local player is signed in.
  virtual void Authenticate(engine::Reply<bool> done) = 0;
  // Answers a page of entries in rank order; an empty page when there are none or it failed.
  virtual void LoadScores(const ScoreQuery& query, engine::Reply<std::vector<ScoreEntry>> done) = 0;
  // Answers the profiles in the order of the ids asked for (an unknown id is left out).
  virtual void LoadUsers(std::vector<std::string> playerIds,
                         engine::Reply<std::vector<PlayerProfile>> done) = 0;
  // Answers true when the score was accepted.
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                           engine::Reply<bool> done) = 0;
  // Shows the services' own leaderboard screen; nothing comes back.
  virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
  // Where the services have no screen of their own (the desktop's local leaderboard), the game
  // lends them one: ShowLeaderboardUI then shows its standings there. Others ignore it.
  virtual void SetLeaderboardView(engine::Reply<LeaderboardPage> view) { (void)view; }
};

}  // namespace qlx::games
