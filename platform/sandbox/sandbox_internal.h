#pragma once
// Shared machinery of the sandboxes: delayed answers on the main thread and full-screen overlays
// drawn with the platform UI toolkit.
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace lumen {
class Button;
class TextLabel;
}  // namespace lumen

namespace lumen::sandbox::detail {

/// Runs `answer` on the main thread after `seconds` of real time (at least the next frame), as an
/// SDK's callback would arrive. Counts as pending for Busy() until then. Exceptions are logged.
void Later(double seconds, std::function<void()> answer);

/// Canvas sorting orders: above every game screen; dialogs above ads, store sheets above dialogs.
inline constexpr int kAdOrder = 1000;
inline constexpr int kDialogOrder = 1100;
inline constexpr int kStoreOrder = 1200;

/// A full-screen overlay: its own canvas over everything, kept across scene loads, a backdrop
/// that takes every press (the game below gets none), traced as "overlay <kind> shown" and,
/// when closed, "overlay <kind> closed".
class Overlay {
public:
    Overlay() = default;
    Overlay(std::string kind, int sortingOrder, Color backdrop);
    ~Overlay();  ///< leaves the objects to their scene: call Close() to take it down
    Overlay(Overlay&& other) noexcept;
    Overlay& operator=(Overlay&& other) noexcept;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    bool IsOpen() const { return m_Root.get() != nullptr; }
    SceneObject* root() const { return m_Root.get(); }
    /// Destroys the overlay (traced); harmless when already closed.
    void Close();

    /// A rounded card centred at `centre` (anchor fractions, y up) of `size` canvas units.
    SceneObject& Card(const char* name, Vec2 centre, Vec2 size, Color color, float radius = 40);
    /// An empty child of `parent` spanning the anchor fractions.
    static SceneObject& Child(SceneObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax);
    /// A one-line label across `parent` between the vertical anchor fractions.
    TextLabel& Label(SceneObject& parent, const char* name, std::string text, float size, Color color,
                     float yMin, float yMax, bool bold = false);
    /// A pill button centred at `centre` of `parent`; onClick runs when it is clicked.
    Button& PillButton(SceneObject& parent, const char* name, std::string text, Vec2 centre, Vec2 size,
                       Color face, Color ink, std::function<void()> onClick);

private:
    std::string m_Kind;
    Ref<SceneObject> m_Root;
};

namespace palette {
inline const Color kInk = Color::RGBA(255, 244, 214);
inline const Color kGold = Color::RGBA(240, 184, 72);
inline const Color kNight = Color::RGBA(14, 38, 44);
inline const Color kCard = Color::RGBA(24, 56, 64);
inline const Color kMuted = Color::RGBA(150, 178, 180);
}  // namespace palette

/// Registers an open overlay with Busy() (called by Overlay itself).
void TrackOverlay(SceneObject& root);

}  // namespace lumen::sandbox::detail
