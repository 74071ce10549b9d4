#include "game/dressing/BackgroundControler.h"

#include <string>

#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

std::optional<Color> BackgroundControler::ColorFor(const std::vector<Color>& colors, int progress) {
    if (colors.empty()) return std::nullopt;
    const int n = static_cast<int>(colors.size());
    // A stored progress below zero (a damaged store) still picks a colour of the list.
    return colors[static_cast<size_t>(((progress % n) + n) % n)];
}

void BackgroundControler::Start() {
    if (SpriteRenderer* bg = _Background.get())
        if (auto c = ColorFor(_BackgroundColors, SaveManager::LevelProgress())) bg->SetColor(*c);
    // The endless run (level -1) has no number of its own: its caption under the table names it.
    const int level = levelIndex >= 0 ? levelIndex : SaveManager::CurrentLevel();
    if (TextMesh* text = _TextObject.get()) text->SetText(level >= 0 ? std::to_string(level + 1) : std::string());
}

}  // namespace lumen
