/*
 * Shows or hides the tips panel and spreads the revealed tips over its numbered text slots.
 */
#include "CoreGameplay/screens/TipsControler.h"

namespace lumen {

bool TipsControler::EnableTips() const {
    const SceneObject* panel = m_Contaier.get();
    return panel && panel->activeSelf();
}

void TipsControler::EnableTips(bool status) {
    if (SceneObject* panel = m_Contaier.get(); panel && panel->activeSelf() != status) panel->SetActive(status);
}

void TipsControler::SetTipText(const std::vector<std::string>& text, int totalTipCount) {
    if (TextLabel* count = m_TipCountText.get())
        count->SetText(std::to_string(text.size()) + "/" + std::to_string(totalTipCount));
    // Walks the slots rather than the tips, so leftover slots get hidden and surplus tips are
    // dropped; the counter above still counts them.
    for (size_t i = 0; i < m_TipTexts.size(); ++i) {
        TextLabel* slot = m_TipTexts[i].get();
        if (!slot) continue;
        const bool used = i < text.size();
        if (slot->gameObject().activeSelf() != used) slot->gameObject().SetActive(used);
        if (used) slot->SetText(std::to_string(i + 1) + ". " + WithDegreeSign(text[i]));
    }
}

std::string TipsControler::WithDegreeSign(std::string text) {
    static constexpr std::string_view kEscaped = "\\u00B0";
    for (size_t at = text.find(kEscaped); at != std::string::npos; at = text.find(kEscaped, at + 2))
        text.replace(at, kEscaped.size(), "\u00B0");
    return text;
}

}  // namespace lumen
