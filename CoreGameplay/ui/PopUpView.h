#pragma once
// The shop's confirmation pop-up: an item's picture and price in stars; its action button is
// available only when the player has that many stars, and runs the caller's action before the
// pop-up goes back.
#include <functional>
#include <memory>

#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class PopUpView : public View {
public:
    Ref<ScreenButton> m_BackButton;
    Ref<ScreenButton> m_ActionButton;
    Ref<Image> m_Image;         ///< may be absent
    Ref<TextLabel> m_ValueText;  ///< the price, a decimal integer
    Ref<TextLabel> m_StarsText;  ///< the player's star total (optional)

    /// Keeps the action and its two arguments; shows the picture and the price.
    void SetData(std::shared_ptr<Sprite> sprite, int number, int index1, int index2, std::function<void(int, int)> onClick);

    void OnBackButtonClick();
    void OnActionButtonClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::function<void(int, int)> m_Action;
    int m_Index1 = 0;
    int m_Index2 = 0;
};

}  // namespace lumen
