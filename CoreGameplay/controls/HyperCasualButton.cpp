#include "CoreGameplay/controls/HyperCasualButton.h"

#include "CoreGameplay/feedback/HapticManager.h"
#include "platform/log.h"
#include "platform/routine.h"

namespace lumen {

namespace {

// Runs on the global runner rather than on the button, so that a run which can no longer happen
// is reported instead of vanishing with the button's routines.
Routine DelayedExecute(Ref<HyperCasualButton> button, std::string name, float delay,
                       std::function<void(HyperCasualButton&)> run) {
    co_await WaitSeconds{delay};
    if (HyperCasualButton* b = button.get()) {
        run(*b);
    } else {
        log::Info("Button action skipped, the button is gone: ", name);
    }
}

}  // namespace

void HyperCasualButton::OnEnable() {
    if (!m_Button) m_Button = Ref<Button>(GetComponent<Button>());
    Button* button = m_Button.get();
    if (!button) {
        log::Error("Button has no toolkit button to listen to: ", gameObject().name());
        return;
    }
    button->onClick.AddListener(this, &HyperCasualButton::HandleClick);
    button->onPointerDown.AddListener(this, &HyperCasualButton::OnPointerDown);
    button->onPointerUp.AddListener(this, &HyperCasualButton::OnPointerUp);
    button->SetTransition(Button::Transition::None);
    m_Subscribed = m_Button;
    m_Rect = m_DisplaceRect ? m_DisplaceRect : Ref<RectTransform>(GetComponent<RectTransform>());
    if (RectTransform* rect = m_Rect.get()) {
        const Vec2 p = rect->anchoredPosition();
        m_CurrentPosition = {p.x, p.y, 0};
    }
}

void HyperCasualButton::OnDisable() {
    ++m_EnableCount;
    // A press cut short by hiding the screen gets no pointer-up: put the element back now, or it
    // would come back displaced and take that as its rest position.
    if (m_IsClicked) {
        AnimateButton(m_Type, false);
        m_IsClicked = false;
    }
    if (Button* button = m_Subscribed.get()) {
        button->onClick.RemoveListener(this, &HyperCasualButton::HandleClick);
        button->onPointerDown.RemoveListener(this, &HyperCasualButton::OnPointerDown);
        button->onPointerUp.RemoveListener(this, &HyperCasualButton::OnPointerUp);
    }
    m_Subscribed.reset();
}

void HyperCasualButton::OnClick() {
    const uint32_t enableCount = m_EnableCount;
    StartGlobalRoutine(DelayedExecute(Ref<HyperCasualButton>(this), gameObject().name(), m_Delay,
                                      [enableCount](HyperCasualButton& b) { b.RunDue(enableCount); }));
    PlayButtonSound();
}

void HyperCasualButton::RunDue(uint32_t enableCount) {
    if (!gameObject().activeInHierarchy() || !enabled() || enableCount != m_EnableCount) {
        log::Info("Button action skipped, the button was hidden since its click: ", gameObject().name());
        return;
    }
    Execute();
}

void HyperCasualButton::Execute() {
    log::Trace("click ", gameObject().name());
    m_Action.Invoke();
}

void HyperCasualButton::TraceClick() const { log::Trace("click ", gameObject().name()); }

void HyperCasualButton::PlayButtonSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(m_ButtonSound);
    if (HapticManager* haptics = HapticManager::Instance()) haptics->Haptics(HapticManager::HapticsType::SELECTION);
}

void HyperCasualButton::SetButtonStatus(bool status) {
    if (Button* button = m_Button ? m_Button.get() : GetComponent<Button>()) button->SetEnabled(status);
    SetSprite(status ? m_DefaultSprite : m_DissabledSprite);
}

void HyperCasualButton::OnPointerDown() {
    if (!m_Animate) return;
    // The rest position is taken again at the press: a view that slid the element out and back
    // in since it was enabled has moved it, and the release must not send it back there.
    if (!m_IsClicked)
        if (RectTransform* rect = m_Rect.get()) {
            const Vec2 p = rect->anchoredPosition();
            m_CurrentPosition = {p.x, p.y, 0};
        }
    m_IsClicked = true;
    AnimateButton(m_Type, true);
}

void HyperCasualButton::OnPointerUp() {
    if (!m_IsClicked) return;
    AnimateButton(m_Type, false);
    m_IsClicked = false;
}

void HyperCasualButton::AnimateButton(AnimationType animationType, bool pressed) {
    switch (animationType) {
        case AnimationType::DISPLCE:
            SetPosition(pressed ? m_CurrentPosition + Vec3{0, -1, 0} * m_DisplaceDistance : m_CurrentPosition);
            break;
        case AnimationType::SPRITE_CHANGE:
            SetSprite(pressed ? m_PressedSprite : m_DefaultSprite);
            break;
    }
}

void HyperCasualButton::SetSprite(const std::shared_ptr<Sprite>& sprite) {
    Image* image = m_ButtonImage.get();
    if (image && sprite) image->SetSprite(sprite);
}

void HyperCasualButton::SetColor(Color color) {
    SceneObject* target = m_ColorObject.get();
    if (!target) return;
    if (auto* image = target->GetComponent<Image>()) {
        image->SetColor(color);
    } else if (auto* text = target->GetComponent<TextLabel>()) {
        text->SetColor(color);
    }
}

void HyperCasualButton::SetPosition(Vec3 pos) {
    if (RectTransform* rect = m_Rect.get()) rect->SetAnchoredPosition({pos.x, pos.y});
}

}  // namespace lumen
