#pragma once
// The shop (a plain stand-in until the shop pages arrive): its back button goes back.
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class ShopView : public View {
public:
    Ref<ScreenButton> m_BackButton;

    void OnBackButtonClick();

protected:
    void OnEnable() override { AddClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick); }
    void OnDisable() override { RemoveClickListener(m_BackButton.get(), this, &ShopView::OnBackButtonClick); }
};

}  // namespace lumen
