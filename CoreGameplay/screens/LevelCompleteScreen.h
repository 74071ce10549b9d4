#pragma once
// Shown when a level is won: the level's name, the score, the level's best star count once the
// stars are counted, and a short celebration (after the view's Delay: a woosh, the checkmark
// fades, the badge changes colour and grows over m_EnlargeDuration) that ends by moving on to the
// next level by itself. Next goes on at once, restart replays the level (only with a heart
// left), exit leaves to the menu.
//
// Moving on: the stored current level advances (the endless run, -1, stays the endless run),
// the unlocked level follows it and neither passes the level progress. After the last shipped
// level there is no next one: the card says every table is cleared and the game goes on to the
// endless run (back to the menu in a game without one).
#include <memory>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class LevelCompleteScreen : public View {
public:
    // Authored.
    Ref<ScreenButton> m_NextButton;
    Ref<ScreenButton> m_BackButton;
    Ref<ScreenButton> m_RestartButton;
    std::vector<Ref<Image>> m_Stars;  ///< star i shows when i < the star count
    std::shared_ptr<AbstractGameEvent> m_NextLevelEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_BackEvent;       ///< BackEvent
    Ref<TextLabel> m_ScoreText;
    Ref<TextLabel> m_Text;  ///< the level's name
    bool m_AnimateStars = false;
    float m_AnimationDelay = 0.2f;  ///< seconds before and between stars when animating
    Ref<SceneObject> m_EnlargeObject;
    Ref<Image> m_EnlargeImage;
    Ref<Image> m_Chekmark;
    float m_EnlargeSize = 1;
    Color m_EnlargeColor{1, 1, 1, 1};
    float m_EnlargeDuration = 1;
    /// Seconds the lit stars stay in sight before the card moves on by itself; a tap on the card
    /// lights them at once and cuts the wait short.
    float m_StarsHold = 1.0f;
    /// Shown while a score is worth showing (one was made, or a best exists); optional.
    Ref<SceneObject> m_ScoreObject;
    /// Shown instead of the next button when the won level is the last one shipped; optional.
    Ref<SceneObject> m_FinalMessage;

    int Score() const { return m_Score; }
    /// Writes a different score to the score text; the same score does nothing.
    void SetScore(int score);
    int StarCount() const { return m_StarCount; }
    /// A different count is shown (one by one with m_AnimateStars); the same does nothing.
    void SetStarCount(int count);
    /// Star i active exactly when i < count, count clamped to the stars there are.
    void DisplayStars(int count);

    void OnNextButtonClicked();
    /// Replays the level; nothing without a heart left.
    void OnRestartButtonClicked();
    void OnExit();

    /// "Level N" (N from 1), or the endless run's name.
    static std::string LevelName(int level);
    /// A level below the endless run is an authoring error: throws "Button is not initialized".
    static void CheckLevel(int level);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// The won level is the last one shipped.
    static bool IsLastLevel(int level);
    /// The game settings name a scene for the endless run.
    static bool HasEndlessRun();
    Routine _Stars();
    Routine _AnimateStars(int count);
    Routine _Celebrate();
    Routine _WaitUnlessHurried(float seconds);

    Color m_EnlargeImageInitColor{1, 1, 1, 1};
    Color m_CheckmarkInitColor{1, 1, 1, 1};
    Vec3 m_EnlargeInitScale{1, 1, 1};
    int m_Score = 0;
    int m_StarCount = -1;
    bool m_StarsLit = false;  // every star of this showing is on
    bool m_Hurry = false;     // the player tapped: no more waiting
    /// The try this card was last shown for: shown again for it (back from the hearts window)
    /// it waits for the player instead of moving on by itself.
    Ref<LevelManager> m_ShownFor;
    bool m_Leaving = false;  // one move on per showing
};

}  // namespace lumen
