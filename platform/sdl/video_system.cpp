#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/render/frame_damage.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sdl/input_events.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/render_device.h"
#include "platform/sdl/static_layer_cache.h"
#include "platform/sdl/world_renderer.h"
#include "platform/time.h"
#include "platform/window.h"

namespace lumen {

namespace {
constexpr int kW = int(Input::kScreenWidth), kH = int(Input::kScreenHeight);
constexpr Color kNoCameraBackground = Color::RGBA(14, 38, 44);
// A still screen looks again this often for work nobody announced (a polled condition, a
// countdown drawn by some Update).
[[maybe_unused]] constexpr double kIdleWakeSeconds = 0.1;
// A frame whose changes cover more of the screen than this is drawn whole.
constexpr double kMostOfTheScreen = 0.6;

// What was drawn into the frame since a reader of it last took it (the read-back of its pixels,
// the copy to the window): rectangles, or the whole frame once it was drawn whole, the reader
// lost it, or too many rectangles piled up.
struct DrawnSince {
    bool whole = true;
    std::vector<SDL_Rect> rects;
    void Add(const std::vector<SDL_Rect>& more) {
        if (whole) return;  // taken whole next anyway
        rects.insert(rects.end(), more.begin(), more.end());
        if (rects.size() > 1024) Lost();
    }
    void Lost() {
        whole = true;
        rects.clear();
    }
    void Taken() {
        whole = false;
        rects.clear();
    }
};

// Gives the memory freed while the screen was busy (the images and buffers of building and
// showing it) back to the system. glibc keeps freed memory for later allocations; a still screen
// is when a phone should not carry it. About a millisecond, once each time the loop goes still.
[[maybe_unused]] void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
}  // namespace

struct VideoSystem::Impl {
    VideoOptions options;
    bool videoInit = false;
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the fallback renderer's canvas, without any video driver
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    size_t failedShots = 0;
    std::unique_ptr<sdl::RenderDevice> device;
    std::unique_ptr<sdl::StaticLayerCache> stillLayers;
    struct Shot {
        double time;
        std::string file;
    };
    std::vector<Shot> shots;
    bool paused = false;

    // What is on screen: the fingerprint of the last frame drawn. A frame that would draw the
    // same is not drawn again (see RenderDevice::BeginFingerprint).
    uint64_t shownPrint = 0;
    bool shownValid = false;
    bool drewLastFrame = false;
    bool eventsLastFrame = false;
    long framesDrawn = 0;

    // The drawing calls of the picture in `frame`, and of the next one when a fingerprint just
    // listed them. Only what changed between the two is drawn again.
    bool redrawChanges = false;
    std::vector<render::DrawCall> shownCalls, nextCalls;
    bool shownCallsValid = false;
    // The frame's pixels as last read, and what was drawn since.
    std::vector<uint8_t> pixels;
    DrawnSince unread;
    // What was drawn since the window last took the frame. The software renderer's window keeps
    // its pixels from one present to the next, so where the frame's scale to the window is exact,
    // only that is copied again; elsewhere the window takes the whole frame every time.
    bool windowKeepsPixels = false;
    DrawnSince uncopied;

    bool OpenWindowed();
    bool OpenHeadless();
    Color Background() const;
    void DrawPasses();
    uint64_t Fingerprint();
    /// listed: Fingerprint() just ran for this very frame.
    void DrawFrame(bool listed = false);
    /// The frame's pixels, read again only where it was drawn since the last read.
    const std::vector<uint8_t>& ReadPixels();
    /// What a frame drew: `rects` (empty: all of it).
    void Drawn(const std::vector<SDL_Rect>& rects);
    void SaveShot(const std::vector<uint8_t>& pixels, const std::string& file);
    void SetPaused(bool paused);
    bool CreateTargets();
    /// Frame pixels to a window pixel where a part of the frame copied to the window gives the
    /// very pixels a whole copy gives there; 0 where the window must take the whole frame.
    int PartialCopyStep() const;
    /// The frame, copied whole, lands on every window pixel (no letterbox bars).
    bool FrameFillsWindow() const;
    void ShowInWindow();
};

bool VideoSystem::Impl::CreateTargets() {
    stillLayers.reset();
    device.reset();
    if (frame) SDL_DestroyTexture(frame);
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (!frame) {
        log::Error("Cannot create the frame target: ", SDL_GetError());
        return false;
    }
    SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
    // Copied to the window as it stands, pixel for pixel (the frame's blend mode stays none).
    device = std::make_unique<sdl::RenderDevice>(renderer);
    shownCallsValid = false;
    unread.Lost();
    uncopied.Lost();
    // The frame target keeps its pixels between frames on every renderer, and drawing clipped
    // gives inside the clip the very pixels of drawing whole (scissoring on a graphics card,
    // clipped spans in software): each frame draws only what changed.
    redrawChanges = options.redrawChangedRegions;
    if (options.cacheStillLayers)
        stillLayers = std::make_unique<sdl::StaticLayerCache>(renderer, kW, kH, SDL_PIXELFORMAT_RGBA32);
    return true;
}

bool VideoSystem::Impl::OpenWindowed() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Error("Cannot start video: ", SDL_GetError());
        return false;
    }
    videoInit = true;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.windowWidth, options.windowHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log::Error("Cannot open the window: ", SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log::Error("Cannot create a renderer: ", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    windowKeepsPixels = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    return true;
}

bool VideoSystem::Impl::OpenHeadless() {
    // Reproducible pixels: always the software renderer, whatever the environment says.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The hidden window's own surface stays a plain one: otherwise SDL backs it with a GPU
    // texture, loading the graphics driver (tens of megabytes, and allocations it never frees)
    // for a window that is never shown.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        videoInit = true;
        // The window only carries the renderer (and its logical size for pointer events);
        // frames are drawn into the target texture and never presented.
        window = SDL_CreateWindow(options.title.c_str(), 0, 0, kW / 10, kH / 10, SDL_WINDOW_HIDDEN);
        if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer) log::Info("Offscreen window unavailable, drawing without one: ", SDL_GetError());
    } else {
        log::Info("No video driver, drawing without one: ", SDL_GetError());
    }
    if (!renderer) {
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    }
    if (!renderer) {
        log::Error("Cannot create a software renderer: ", SDL_GetError());
        return false;
    }
    return true;
}

void VideoSystem::Impl::SetPaused(bool p) {
    if (paused == p) return;
    paused = p;
    if (Engine* e = Engine::CurrentOrNull()) e->SendPause(p);
}

Color VideoSystem::Impl::Background() const {
    if (Camera* cam = Camera::Main()) return cam->backgroundColor();
    return kNoCameraBackground;
}

void VideoSystem::Impl::DrawPasses() {
    const Color bg = Background();
    dispatch::Guarded("world rendering", [&] { sdl::DrawWorld(*device, stillLayers.get(), bg); });
    device->BeginFrame();  // a clip left open by the world must not cut the overlay
    render::DrawOverlay();
    device->BeginFrame();
}

uint64_t VideoSystem::Impl::Fingerprint() {
    device->BeginFrame();
    device->BeginFingerprint(redrawChanges ? &nextCalls : nullptr);
    if (redrawChanges) nextCalls.clear();
    const Color bg = Background();
    device->NoteInFingerprint((uint64_t(Uint8(bg.r * 255)) << 16) | (uint64_t(Uint8(bg.g * 255)) << 8) | Uint8(bg.b * 255));
    DrawPasses();
    return device->EndFingerprint();
}

void VideoSystem::Impl::DrawFrame(bool listed) {
    SDL_SetRenderTarget(renderer, frame);
    device->BeginFrame();
    ++framesDrawn;
    if (!redrawChanges) {
        Drawn({});
        return DrawPasses();
    }
    if (!listed) Fingerprint();
    device->BeginFrame();
    std::vector<SDL_Rect> changed;
    bool whole = !shownCallsValid;
    if (!whole) {
        for (const PixelRect& r : render::ChangedRegion(shownCalls, nextCalls, kW, kH)) changed.push_back({r.x, r.y, r.w, r.h});
        long long area = 0;
        for (const SDL_Rect& r : changed) area += (long long)r.w * r.h;
        whole = double(area) > kMostOfTheScreen * kW * kH;
    }
    std::swap(shownCalls, nextCalls);
    shownCallsValid = true;
    if (!whole && changed.empty()) return;  // the frame holds this very picture already
    Drawn(whole ? std::vector<SDL_Rect>{} : changed);
    if (!whole) device->SetRegion(std::move(changed));
    DrawPasses();
    device->SetRegion({});
}

void VideoSystem::Impl::Drawn(const std::vector<SDL_Rect>& rects) {
    for (DrawnSince* reader : {&unread, &uncopied}) {
        if (rects.empty()) reader->Lost();
        else reader->Add(rects);
    }
}

int VideoSystem::Impl::PartialCopyStep() const {
    if (!windowKeepsPixels || !redrawChanges) return 0;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer, &sx, &sy);
    // Linear scaling samples a part's pixels as it does the whole frame's only where a window
    // pixel stands for a whole square of frame pixels; powers of two keep the scale exact in
    // float, so the part's corners land on the very window pixels.
    for (int step : {1, 2, 4})
        if (sx == 1.0f / float(step) && sy == sx) return step;
    return 0;
}

bool VideoSystem::Impl::FrameFillsWindow() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
    SDL_Rect shown{};
    SDL_RenderGetViewport(renderer, &shown);
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer, &sx, &sy);
    return shown.x == 0 && shown.y == 0 && std::lround(float(shown.w) * sx) >= w && std::lround(float(shown.h) * sy) >= h;
}

void VideoSystem::Impl::ShowInWindow() {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    const int step = PartialCopyStep();
    if (step == 0 || uncopied.whole) {
        // The clear paints the letterbox bars; without bars the copy, unblended, writes every
        // window pixel. On llvmpipe that clear cost the first frame about 4 ms.
        if (!FrameFillsWindow()) SDL_RenderClear(renderer);
        const SDL_Rect all{0, 0, kW, kH};
        SDL_RenderCopy(renderer, frame, nullptr, &all);
    } else {
        auto down = [step](int v) { return v / step * step; };
        for (const SDL_Rect& r : uncopied.rects) {
            const int x = down(r.x), y = down(r.y);
            const SDL_Rect part{x, y, std::min(kW, down(r.x + r.w + step - 1)) - x,
                                std::min(kH, down(r.y + r.h + step - 1)) - y};
            SDL_RenderCopy(renderer, frame, &part, &part);
        }
    }
    // Where parts cannot stand for the whole, nothing is kept for next time.
    if (step == 0) uncopied.Lost();
    else uncopied.Taken();
    SDL_RenderPresent(renderer);
}

const std::vector<uint8_t>& VideoSystem::Impl::ReadPixels() {
    static const std::vector<uint8_t> kNone;
    SDL_SetRenderTarget(renderer, frame);
    const SDL_Rect all{0, 0, kW, kH};
    if (unread.whole) {
        pixels.resize(size_t(kW) * kH * 4);
        unread.rects.assign(1, all);
    }
    // The frame is opaque; blending leaves rounding in alpha that image viewers would show.
    // Two pixels at a time (alpha is the fourth byte of each).
    const uint8_t opaqueBytes[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    uint64_t opaque = 0;
    std::memcpy(&opaque, opaqueBytes, 8);
    for (const SDL_Rect r : unread.rects) {
        uint8_t* at = pixels.data() + (size_t(r.y) * kW + size_t(r.x)) * 4;
        if (SDL_RenderReadPixels(renderer, &r, SDL_PIXELFORMAT_RGBA32, at, kW * 4) != 0) {
            log::Error("Cannot read the frame's pixels: ", SDL_GetError());
            unread.Lost();
            return kNone;
        }
        const size_t rowBytes = size_t(r.w) * 4;
        for (int y = 0; y < r.h; ++y) {
            uint8_t* row = at + size_t(y) * kW * 4;
            size_t i = 0;
            for (; i + 8 <= rowBytes; i += 8) {
                uint64_t p;
                std::memcpy(&p, row + i, 8);
                p |= opaque;
                std::memcpy(row + i, &p, 8);
            }
            if (i < rowBytes) row[i + 3] = 255;  // an odd pixel at the end
        }
    }
    unread.Taken();
    return pixels;
}

void VideoSystem::Impl::SaveShot(const std::vector<uint8_t>& pixels, const std::string& file) {
    if (pixels.empty()) {
        ++failedShots;
        return;
    }
    std::error_code ec;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::string why = sdl::WritePng(file, pixels.data(), kW, kH, size_t(kW) * 4);
    if (why.empty()) {
        log::Info("Screenshot written: ", file);
    } else {
        log::Error("Cannot write screenshot ", file, ": ", why);
        ++failedShots;
    }
}

VideoSystem::VideoSystem(VideoOptions options) : m_Impl(std::make_unique<Impl>()) {
    Impl& m = *m_Impl;
    m.options = std::move(options);
    if (!(m.options.headless ? m.OpenHeadless() : m.OpenWindowed())) return;
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    // Pointer events in window pixels come out in logical pixels, letterbox removed.
    if (m.window) SDL_RenderSetLogicalSize(m.renderer, kW, kH);
    m.CreateTargets();
}

VideoSystem::~VideoSystem() {
    Impl& m = *m_Impl;
    m.stillLayers.reset();
    m.device.reset();
    if (m.frame) SDL_DestroyTexture(m.frame);
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.surface) SDL_FreeSurface(m.surface);
    if (m.videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

VideoSystem* VideoSystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetSystem<VideoSystem>() : nullptr;
}

bool VideoSystem::ready() const { return m_Impl->device != nullptr; }
bool VideoSystem::drewLastFrame() const { return m_Impl->drewLastFrame; }
bool VideoSystem::eventsLastFrame() const { return m_Impl->eventsLastFrame; }
long VideoSystem::framesDrawn() const { return m_Impl->framesDrawn; }

void WakeFrameLoop() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}
const VideoOptions& VideoSystem::options() const { return m_Impl->options; }
size_t VideoSystem::pendingScreenshots() const { return m_Impl->shots.size(); }
size_t VideoSystem::failedScreenshots() const { return m_Impl->failedShots; }

void VideoSystem::BeginFrame() {
    m_Impl->eventsLastFrame = false;
    if (!m_Impl->videoInit) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        m_Impl->eventsLastFrame = true;
        switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: m_Impl->SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: m_Impl->SetPaused(false); break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone (a lost graphics context, e.g. on Android): make them again.
            log::Info("Graphics device reset: textures are made again");
            m_Impl->CreateTargets();
            m_Impl->shownValid = false;
            break;
        case SDL_RENDER_TARGETS_RESET:
            // The frame's pixels are gone with the targets: it is drawn whole next.
            m_Impl->shownValid = false;
            m_Impl->shownCallsValid = false;
            m_Impl->unread.Lost();
            m_Impl->uncopied.Lost();
            break;
        case SDL_WINDOWEVENT:
            // Shown, exposed, resized, restored...: whatever was on screen may be gone.
            m_Impl->shownValid = false;
            m_Impl->uncopied.Lost();
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) m_Impl->SetPaused(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED) m_Impl->SetPaused(false);
            // Resizes need nothing here: the logical size keeps the letterbox fitted.
            break;
        default: sdl::HandleInputEvent(e); break;
        }
    }
}

void VideoSystem::Render() {
    Impl& m = *m_Impl;
    if (!m.device) {
        if (!m.shots.empty()) {
            for (const auto& s : m.shots) log::Error("Cannot write screenshot ", s.file, ": no renderer");
            m.shots.clear();
        }
        return;
    }
    const double now = Time::GameTime();
    // Game time adds up 1/60 steps in float: allow for its rounding when matching T.
    auto due = [&](const Impl::Shot& s) { return Time::Reached(now, s.time); };
    const bool anyDue = std::any_of(m.shots.begin(), m.shots.end(), due);
    const bool windowed = !m.options.headless && m.window;
    m.drewLastFrame = false;
    if (!windowed && !anyDue && !m.options.renderEveryFrame) return;
    bool listed = false;
    if (!anyDue && m.options.onlyChangedFrames) {
        // A still screen costs a walk over what would be drawn, not a raster and a present.
        const uint64_t print = m.Fingerprint();
        listed = true;
        if (m.shownValid && print == m.shownPrint) return;
        m.shownPrint = print;
        m.shownValid = true;
    } else {
        m.shownValid = false;
    }
    m.DrawFrame(listed);
    m.drewLastFrame = true;
    if (anyDue) {
        const std::vector<uint8_t>& pixels = m.ReadPixels();
        for (const auto& s : m.shots)
            if (due(s)) m.SaveShot(pixels, s.file);
        std::erase_if(m.shots, due);
    }
    if (windowed) m.ShowInWindow();
}

void VideoSystem::RequestScreenshot(double gameTime, std::string file) {
    if (file.empty()) {
        log::Error("Screenshot without a file name");
        return;
    }
    m_Impl->shots.push_back({gameTime, std::move(file)});
}

const std::vector<uint8_t>& VideoSystem::CaptureFrame() {
    static const std::vector<uint8_t> kNone;
    if (!m_Impl->device) return kNone;
    m_Impl->DrawFrame();
    return m_Impl->ReadPixels();
}

void RequestScreenshot(double gameTime, std::string file) {
    if (VideoSystem* v = VideoSystem::Find()) v->RequestScreenshot(gameTime, std::move(file));
    else log::Error("Cannot take a screenshot without a video system: ", file);
}

#if !defined(__EMSCRIPTEN__)  // the browser runs the frames itself (platform/web/)
bool FrameLoopOutlivesCaller() { return false; }
bool SoundFilesArriveLater() { return false; }
bool FramesMustNotWait() { return false; }

void RunWindowed(Engine& engine, std::optional<double> realSeconds) {
    const double freq = double(SDL_GetPerformanceFrequency());
    auto now = [&] { return double(SDL_GetPerformanceCounter()) / freq; };
    const VideoSystem* video = engine.GetSystem<VideoSystem>();
    double last = now();
    double deadline = last;
    const double end = last + realSeconds.value_or(0);
    bool busy = true;  // frames were drawn since the loop last went to sleep
    while (!Application::QuitRequested()) {
        const double start = now();
        const double dt = std::min(start - last, 0.25);
        last = start;
        engine.Frame(dt);
        if (realSeconds && now() >= end) break;
        const int fps = Time::TargetFrameRate() > 0 ? Time::TargetFrameRate() : 60;
        const double period = 1.0 / fps;
        // An overlay of the outside-service stand-ins on screen, or an answer of theirs on its
        // way, keeps the loop awake.
        const bool still = video && !video->drewLastFrame() && !video->eventsLastFrame() && !sandbox::Busy();
        const double untilWork = engine.SecondsUntilWork(kIdleWakeSeconds);
        if (still && untilWork >= period) {
            // Nothing changed on screen, no input, no routine due: sleep until an event comes
            // or the next timed wake. The first frame after it starts a new cadence.
            if (busy) ReleaseFreedMemory();
            busy = false;
            SDL_WaitEventTimeout(nullptr, int(std::ceil(untilWork * 1000.0)));
            deadline = now();
            continue;
        }
        busy = true;
        // Aim at a steady cadence; after a long stall start afresh instead of racing to catch up.
        deadline += period;
        if (now() > deadline + period) deadline = now();
        // Vsync may have waited already; sleep the rest (a millisecond late at worst, never a spin).
        const double wait = deadline - now();
        if (wait > 0) SDL_Delay(Uint32(std::ceil(wait * 1000.0)));
    }
}

#endif

}  // namespace lumen
