#pragma once
// The iOS games service's manager, kept for the iOS build. In this build its start does nothing
// and nothing reads or writes its fields after construction.
#include <string>

#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class GameCenterManager : public AbstractSingleton<GameCenterManager> {
public:
    std::string m_LeaderboardID = "LEADERBOARD_ID";
    std::string Signature;
    std::string TeamPlayerID;
    std::string Salt;
    std::string PublicKeyUrl;
    std::string Timestamp;
    bool isAuthenticated = false;

protected:
    void Start() override {}
};

}  // namespace lumen
