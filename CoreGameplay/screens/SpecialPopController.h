#pragma once
// A short notification that hides itself after m_DisplayInterval seconds of game time; the UI
// manager pools and reuses the hidden ones.
#include <memory>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen {

class SpecialPopController : public Component {
public:
    Ref<TextLabel> m_TextObject;
    Ref<Image> m_ImageObject;  ///< a picture beside the message
    float m_DisplayInterval = 2;

    const std::string& ContentText() const { return m_Text; }
    void SetContentText(std::string text);
    /// The message; the picture is hidden when onlyText, else shown (with sprite when given).
    void SetText(std::string contentText, bool onlyText, std::shared_ptr<Sprite> sprite);

protected:
    void OnEnable() override { m_Interval = m_DisplayInterval; }
    void Update() override;

private:
    std::string m_Text;
    float m_Interval = 0;
};

}  // namespace lumen
