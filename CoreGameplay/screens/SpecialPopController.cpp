/*
 * Fills a notification's text and picture and counts down its display time, which OnEnable refills
 * on each showing.
 */
#include "CoreGameplay/screens/SpecialPopController.h"

#include "platform/time.h"

namespace lumen {

void SpecialPopController::SetContentText(std::string text) {
    m_Text = std::move(text);
    if (TextLabel* label = m_TextObject.get()) label->SetText(m_Text);
}

void SpecialPopController::SetText(std::string contentText, bool onlyText, std::shared_ptr<Sprite> sprite) {
    SetContentText(std::move(contentText));
    Image* picture = m_ImageObject.get();
    if (!picture) return;
    if (onlyText) {
        picture->gameObject().SetActive(false);
        return;
    }
    // Without a sprite the picture keeps the one it already has.
    if (sprite) picture->SetSprite(std::move(sprite));
    picture->gameObject().SetActive(true);
}

// Tests before subtracting: with an interval of 2 and half-second frames, four updates reach 0 and
// the fifth hides the object.
void SpecialPopController::Update() {
    if (m_Interval > 0) m_Interval -= Time::DeltaTime();
    else gameObject().SetActive(false);
}

}  // namespace lumen
