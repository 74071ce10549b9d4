#pragma once
// One level of the level selection: its number, a lock and the locked face while it cannot be
// played, and the stars earned on it. A click on an unlocked level calls the owner's action with
// the level index at once (with the click sound); a locked level raises no click.
#include <functional>
#include <memory>
#include <vector>

#include "CoreGameplay/controls/HyperCasualButton.h"
#include "platform/routine.h"

namespace lumen {

class LevelSelectButton : public HyperCasualButton {
public:
    // Authored. The text, the lock and the base's m_ButtonImage are required.
    Ref<TextLabel> m_Text;          ///< index + 1
    Ref<SceneObject> m_LockImage;   ///< shown while locked
    std::shared_ptr<Sprite> m_LockButtonSprite;
    std::shared_ptr<Sprite> m_UnlockButtonSprite;
    /// The star marks, shown up to the stars earned; used only when there are exactly 3.
    std::vector<Ref<SceneObject>> m_LevelStars;
    Ref<TextLabel> m_StarsCountText;  ///< optional

    int Index() const { return m_Index; }
    bool IsUnlocked() const { return m_IsUnlocked; }

    /// Fills the button for level `index` (0-based) and shows its saved stars.
    void SetData(int index, bool unlocked, std::function<void(int)> onClick);

protected:
    void OnClick() override;

private:
    /// Shows `count` stars; never hides one.
    void SetStars(int count);

    int m_Index = -1;
    /// A locked level's answer to a tap.
    Routine _Shake();
    std::function<void(int)> m_OnClick;
    bool m_IsUnlocked = false;
};

}  // namespace lumen
