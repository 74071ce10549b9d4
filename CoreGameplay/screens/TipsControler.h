#pragma once
// The HUD's tips panel: the tips revealed so far, one per slot, numbered "1. ", "2. "..., and a
// counter of revealed and total tips ("2/5"). A level's tips may carry the degree sign written
// as the six characters \u00B0; the panel shows "°".
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen {

class TipsControler : public Component {
public:
    // Authored.
    Ref<SceneObject> m_Contaier;  ///< the panel
    Ref<TextLabel> m_TipCountText;
    std::vector<Ref<TextLabel>> m_TipTexts;  ///< one slot per tip line

    /// Whether the panel is shown (changed only when it differs).
    bool EnableTips() const;
    void EnableTips(bool status);
    /// Fills the slots from `text` (more tips than slots: the first slots); the counter reads
    /// "<number of tips>/<totalTipCount>" and unused slots are hidden.
    void SetTipText(const std::vector<std::string>& text, int totalTipCount);

    /// `text` with every escaped degree sign (\u00B0) written as the sign itself.
    static std::string WithDegreeSign(std::string text);
};

}  // namespace lumen
