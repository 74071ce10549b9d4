#pragma once
// The games service of the Android build: sign-in at start and achievement reports.
#include <string>

#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class GooglePlayGame : public AbstractSingleton<GooglePlayGame> {
public:
    std::string Token;
    std::string Error;

    /// Reports an achievement as complete (progress 100); the answer is logged when it comes.
    void DoAchievementUnlock(const std::string& achievement);

protected:
    void Awake() override;
};

}  // namespace lumen
