#pragma once
// The game's window and frame drawing. Windowed: a resizable portrait window that shows the
// 1080 x 1920 logical screen letterboxed (never stretched). Headless: SDL's offscreen (or dummy)
// video with the software renderer. Either way each frame is drawn into a fixed 1080 x 1920
// target (world, then the overlay drawer), so screenshots are the same in both modes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace lumen {

struct VideoOptions {
    bool headless = true;
    int windowWidth = 540, windowHeight = 960;  ///< initial window size in screen points
    std::string title = "Lumen Drift";
    bool vsync = true;  ///< requested; the frame loop paces itself anyway
    /// Headless only: draw every frame (benchmarks). Otherwise only frames a screenshot needs.
    bool renderEveryFrame = false;
    /// Of the frames that would be drawn (windowed, or every frame headless), draw only those
    /// whose picture changed; screenshots are always drawn.
    bool onlyChangedFrames = true;
    /// Keep the leading layers that did not change (cloth, rails, shadows) in a texture.
    bool cacheStillLayers = true;
    /// Draw again only the parts of the frame that changed (the frame target keeps the rest).
    bool redrawChangedRegions = true;
};

class VideoSystem : public EngineSystem {
public:
    explicit VideoSystem(VideoOptions options = {});
    ~VideoSystem() override;

    /// The current engine's video system, or nullptr.
    static VideoSystem* Find();
    /// A renderer exists (false when SDL could not give one; the game still runs, undrawn).
    bool ready() const;
    const VideoOptions& options() const;

    /// Pumps SDL events: quit (window close, Escape), pause/resume, pointer events to input.
    void BeginFrame() override;
    /// Draws the frame (when windowed or needed, and changed), takes due screenshots, presents
    /// (windowed).
    void Render() override;
    /// The last Render drew (and, windowed, presented) a frame.
    bool drewLastFrame() const;
    /// The last BeginFrame received an event (input, window, quit).
    bool eventsLastFrame() const;
    /// Frames drawn since the start.
    long framesDrawn() const;

    /// Writes the first frame at or after game time `gameTime` as a PNG (parent folders are
    /// made). Errors are logged.
    void RequestScreenshot(double gameTime, std::string file);
    size_t pendingScreenshots() const;
    /// Screenshots that could not be written (each logged as an error).
    size_t failedScreenshots() const;
    /// Draws the current state now and returns its pixels: RGBA8, 1080 x 1920, top row first,
    /// valid until the next capture (copy them to keep them). Empty when there is no renderer.
    const std::vector<uint8_t>& CaptureFrame();

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

/// The windowed frame loop: measured frame time (clamped to 0.25 s), paced to the target frame
/// rate (60 when unset) by sleeping. While the screen is still (nothing new drawn, no event, no
/// routine due within a frame, no outside-service overlay or answer pending) it waits on events
/// instead, up to the next timed routine wake or 0.1 s. Returns on quit, or once `realSeconds` passed (0: after the first frame).
void RunWindowed(Engine& engine, std::optional<double> realSeconds = std::nullopt);

/// Where the host runs the frames itself (a browser page), RunWindowed hands `engine` over and
/// leaves by unwinding its caller, never returning: every local of the caller is destroyed then,
/// so the engine must not be one. True there; false where RunWindowed returns.
bool FrameLoopOutlivesCaller();

/// Wakes the windowed loop from its idle wait (safe from any thread). For work that arrives
/// without an event; a system can also answer EngineSystem::WantsFrame.
void WakeFrameLoop();

/// RequestScreenshot on the current engine's video system (an error is logged when it has none).
void RequestScreenshot(double gameTime, std::string file);

}  // namespace lumen
