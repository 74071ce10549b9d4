#pragma once
// A hearts counter placed inside a screen: "x" and the count, capped at m_MaxCount when that is
// positive; every count written is stored as the player's hearts.
#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen {

class UIItemCountControler : public Component {
public:
    // Authored.
    Ref<TextLabel> m_TextObject;
    int m_MaxCount = -1;  ///< upper bound when positive

    int Count() const { return m_Count; }
    void SetCount(int value);

private:
    int m_Count = 0;
};

}  // namespace lumen
