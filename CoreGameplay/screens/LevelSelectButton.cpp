/*
 * Fills one button of the level list and answers its taps. SetData stores the index, the owner's
 * action and the lock state, then dresses the button from them and from the saved stars. OnClick
 * reads that stored state: an unlocked level runs the owner's action, a locked one ticks and
 * shakes. Until SetData has run, the button counts as locked.
 */
#include "CoreGameplay/screens/LevelSelectButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "platform/time.h"
#include "platform/log.h"

namespace lumen {

void LevelSelectButton::SetData(int index, bool unlocked, std::function<void(int)> onClick) {
    m_Index = index;
    if (TextLabel* text = m_Text.get()) text->SetText(std::to_string(index + 1));
    else log::Error("Level button has no number text: ", gameObject().name());
    m_OnClick = std::move(onClick);
    m_IsUnlocked = unlocked;
    // A locked level takes the tap too: it shakes and ticks instead of starting.
    Button* button = m_Button ? m_Button.get() : GetComponent<Button>();
    if (button) button->SetInteractable(true);
    if (TextLabel* text = m_Text.get()) text->gameObject().SetActive(unlocked);
    if (SceneObject* lock = m_LockImage.get()) lock->SetActive(!unlocked);
    else log::Error("Level button has no lock mark: ", gameObject().name());
    if (m_ButtonImage) m_ButtonImage->SetSprite(unlocked ? m_UnlockButtonSprite : m_LockButtonSprite);
    else log::Error("Level button has no face image: ", gameObject().name());
    SetStars(SaveManager::Instance() ? SaveManager::LoadStarCount(index) : 0);
}

Routine LevelSelectButton::_Shake() {
    if (!m_Rect) co_return;
    // A few quick swings either side of its place, dying away, then back at rest.
    const Vec3 rest = CurrentPosition();
    constexpr float kSeconds = 0.3f, kReach = 14;
    for (float t = 0; t < kSeconds; t += Time::DeltaTime()) {
        // Six pi over the 0.3 seconds gives three full swings, and the last factor shrinks them to
        // nothing: at t = 0.025 the sine is 1 and the offset is 14 * 11/12, about 12.8.
        const float swing = std::sin(t / kSeconds * 6 * 3.14159265f) * kReach * (1 - t / kSeconds);
        if (RectTransform* r = m_Rect.get()) r->SetAnchoredPosition({rest.x + swing, rest.y});
        co_await NextFrame{};
    }
    // The last frame of the loop can leave some offset, so the resting place is set outright.
    if (RectTransform* r = m_Rect.get()) r->SetAnchoredPosition({rest.x, rest.y});
}

void LevelSelectButton::SetStars(int count) {
    // The marks stop at three while the text gives the full count; a count of 0 leaves the marks
    // alone.
    if (count >= 1 && m_LevelStars.size() == 3)
        for (size_t i = 0; i < static_cast<size_t>(std::min(count, 3)); ++i)
            if (SceneObject* star = m_LevelStars[i].get()) star->SetActive(true);
    if (TextLabel* text = m_StarsCountText.get()) text->SetText(std::to_string(count));
}

void LevelSelectButton::OnClick() {
    TraceClick();
    if (!m_IsUnlocked) {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::Tick);
        StartRoutine(_Shake());
        return;
    }
    if (m_OnClick) m_OnClick(m_Index);
    PlayButtonSound();
}

}  // namespace lumen
