#pragma once
// Shown when a level is lost: why the shot lost, the level, the score (or "New High Score" with
// its badge), and the hearts left, with the heart this loss cost taken away once the card is in
// place. After the view's Delay it plays the level again by itself, hearts or not; the play-again
// button is available only with a heart left, and so is a tap anywhere else on the screen (the
// retry areas), which plays again at once. A tap on the table after the loss, before the card is
// in, plays again as soon as it shows.
#include <memory>
#include <string>
#include <vector>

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
    /// What a tap anywhere but the buttons lands on (the shade, the card's face): plays again.
    std::vector<Ref<Button>> m_RetryAreas;

    /// The player tapped to try again: plays again now when the card is showing, or as soon as
    /// it shows (ignored without a heart left, as the play-again button is).
    void RetryWhenShown();

    int HeartCount() const { return m_HeartCount; }
    /// Writes "x<count>" to the hearts readout.
    void SetHeartCount(int count);

    /// No spinner on the loading screen; raises the play-again event.
    void OnPlayAgainButtonClick();
    void OnExitButtonClick();
    /// A tap on a retry area.
    void OnRetryTap();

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
    Routine _RetrySoon();

    int m_HeartCount = 0;
    bool m_PlayAgainEnabled = false;
    /// The try this card was last shown for: shown again for it (back from the hearts window)
    /// it neither takes the heart again nor replays by itself.
    Ref<LevelManager> m_ShownFor;
    bool m_Leaving = false;  // one move on per showing
    bool m_RetryPending = false;
};

}  // namespace lumen
