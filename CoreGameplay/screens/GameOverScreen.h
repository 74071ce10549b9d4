#pragma once
// Shown when a level is lost: why the shot lost, the level, the score (or "New High Score" with
// its badge), and the hearts left, with the heart this loss cost taken away once the card is in
// place. After the view's Delay it plays the level again by itself, hearts or not; the play-again
// button is available only with a heart left.
#include <memory>
#include <string>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class GameOverScreen : public View {
public:
    // Authored.
    Ref<ScreenButton> m_PlayAgainButton;
    Ref<ScreenButton> m_ExitButton;
    std::shared_ptr<AbstractGameEvent> m_PlayAgainEvent;  ///< ContinueEvent
    std::shared_ptr<AbstractGameEvent> m_ExitEvent;       ///< BackEvent
    Ref<TextLabel> m_LevelText;
    Ref<TextLabel> m_Text;       ///< the score
    Ref<TextLabel> m_LabelText;  ///< "Score" or "New High Score"
    Ref<SceneObject> m_NewLabel;  ///< badge of a new best score
    Ref<SceneObject> m_IconMask;  ///< shown instead of the badge
    Ref<TextLabel> m_HeartsCountText;
    bool m_AnimateHeartCount = true;
    float m_HeartCountAnimateDelay = 0.2f;  ///< seconds after the card is in before the heart goes
    /// Why the shot lost; optional.
    Ref<TextLabel> m_ReasonText;
    /// The score block, shown while a score is worth showing (one was made, or a best exists).
    Ref<SceneObject> m_ScoreObject;
    /// A heart that flies off the readout when the count drops; optional.
    Ref<Image> m_LostHeart;

    int HeartCount() const { return m_HeartCount; }
    /// Writes "x<count>" to the hearts readout.
    void SetHeartCount(int count);

    /// No spinner on the loading screen; raises the play-again event.
    void OnPlayAgainButtonClick();
    void OnExitButtonClick();

    /// The line that tells the player why the shot lost (empty for no reason).
    static std::string ReasonLine(LossReason reason);
    /// Seconds from the showing to the heart's drop: the card's entry, then the animate delay.
    float HeartDropDelay() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// Play again follows the hearts: a heart that comes back while the card is up enables it.
    void Update() override;

private:
    Routine _TakeHeart(int count);
    Routine _Resume();

    int m_HeartCount = 0;
    bool m_PlayAgainEnabled = false;
    /// The try this card was last shown for: shown again for it (back from the hearts window)
    /// it neither takes the heart again nor replays by itself.
    Ref<LevelManager> m_ShownFor;
    bool m_Leaving = false;  // one move on per showing
};

}  // namespace lumen
