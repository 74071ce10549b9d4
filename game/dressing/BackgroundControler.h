#pragma once
// Tints the table's felt by the player's progress (the furthest level reached, not the one
// being played) and writes the level number on it.
#include <optional>
#include <vector>

#include "game/Singleton.h"
#include "platform/render2d.h"

namespace lumen {

class BackgroundControler : public Singleton<BackgroundControler> {
public:
    Ref<SpriteRenderer> _Background;   ///< optional: the table's background
    std::vector<Color> _BackgroundColors;
    Ref<TextMesh> _TextObject;         ///< the level number, on the table
    /// The level this table plays (from 0) when the scene knows it; -1: the stored current level.
    int levelIndex = -1;

    /// The colour for `progress` (wraps round the list; none when the list is empty).
    static std::optional<Color> ColorFor(const std::vector<Color>& colors, int progress);

protected:
    void Start() override;
};

}  // namespace lumen
