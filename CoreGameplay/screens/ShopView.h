#pragma once
// The shop: a row of page buttons over pages of items (Page.h). A page button shows its page and
// hides the others, at once or after m_PageDelay. The page shown is not saved; each page's chosen
// item is. (There is no sliding strip of pages: the shop's pages share one card.)
#include <memory>
#include <string>
#include <vector>

#include "CoreGameplay/controls/SelectButton.h"
#include "CoreGameplay/screens/Page.h"
#include "CoreGameplay/ui/PopUpView.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"
#include "platform/routine.h"

namespace lumen {

class ShopView : public View {
public:
    /// The kinds of shop items, with their display names.
    enum class ButtonType : int32_t { SoftBall = 0, ObstacleBall = 1, Bar = 2 };
    static const char* Description(ButtonType type);

    struct ShopButton {
        std::shared_ptr<Sprite> ButtonSprite;
        std::shared_ptr<Sprite> ValueSprite;
        int ButtonValue = 0;
    };
    struct ShopButtons {
        ButtonType ShopButtonType = ButtonType::SoftBall;
        std::vector<ShopButton> ObjectButtons;
        std::string ButtonTypeString() const { return Description(ShopButtonType); }
    };

    // Authored.
    Template m_PageButtonPrefab;  ///< carries a SelectButton
    Ref<ScreenButton> m_BackButton;  ///< required
    Ref<RectTransform> m_PageButtonContainer;
    Ref<SceneObject> m_PagesContainer;
    float m_PageDelay = 0.5f;
    bool m_UsePageDelay = false;
    int m_PageIndex = 0;
    float m_PageButtonSpacing = 24;

    int PageIndex() const { return m_PageIndex; }
    const std::vector<Ref<Page>>& Pages() const { return m_Pages; }
    const std::vector<Ref<SelectButton>>& PageButtons() const { return m_PageButtons; }

    /// Shows page `index` (clamped to the pages there are, logged).
    void ShowPage(int index);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void AddPageButtons(const std::vector<Ref<Page>>& pages);
    Routine _ShowPage(float delay, int index);
    void OnPageButtonClick(int index);
    void OnBackButtonClick();

    Ref<PopUpView> m_PopUpView;
    std::vector<Ref<Page>> m_Pages;
    std::vector<Ref<SelectButton>> m_PageButtons;
};

}  // namespace lumen
