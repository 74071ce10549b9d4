#pragma once
// The paged home screen: a strip of pages the player swipes through or reaches with a row of
// tab buttons. The strip's scroll position is a scrollbar value (0 = first page, 1 = last). On
// release after a swipe that began over the scroll area, the strip eases to the page whose
// half-way band holds the position (strictly inside it: exactly between two pages it stays).
// Moves are neither queued nor cancelled: a second one runs beside the first.
#include <string>
#include <vector>

#include "CoreGameplay/controls/TabButton.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/UIManager.h"
#include "CoreGameplay/ui/View.h"
#include "platform/routine.h"

namespace lumen {

class MainMenuContainer : public View {
public:
    /// One page of the strip.
    struct SubView {
        Ref<ScreenButton> SelectButton;  ///< kept
        Ref<View> PageView;
        /// Sizes the page's rect to (x, y).
        void Initialise(float x, float y);
    };

    // Authored.
    std::vector<SubView> m_SubViews;
    int m_DefaultView = 0;
    Ref<UIManager> m_UIManager;  ///< kept
    Ref<Scrollbar> m_ScrollRect;
    Ref<SceneObject> m_ButtonContainer;  ///< parent of the tab buttons
    Ref<RectTransform> m_ScrollView;     ///< where a press starts a swipe

    float ScrollPos() const { return m_ScrollPos; }
    float Distance() const { return m_Distance; }
    const std::vector<float>& Positions() const { return m_Positions; }
    const std::vector<Ref<TabButton>>& TabButtons() const { return m_TabButtons; }

    /// The tabs' action: eases to page `index` and marks its tab.
    void MovePage(int index);
    /// Marks tab `index` and unmarks the others.
    void SetButtons(int index);
    /// Whether the pointer is over the scroll area (and over the UI at all).
    bool IsMouseOverScrollRect() const;
    /// Eases the scrollbar from `start` to `end` over `duration` s of game time; an unknown ease
    /// name holds `start` until the end.
    [[nodiscard]] static Routine _MoveTransform(Ref<Scrollbar> scrollBar, float start, float end, float duration,
                                                std::string type);
    void OnSettingsButtonClick();

protected:
    void Start() override;
    void Update() override { MovePosition(); }

private:
    void SetViews();
    void MovePosition();

    int m_CurrentView = 0;
    float m_ScrollPos = 0;
    std::vector<float> m_Positions;
    float m_Distance = 0;
    std::vector<Ref<TabButton>> m_TabButtons;
    bool m_ButtonPressed = false;
};

}  // namespace lumen
