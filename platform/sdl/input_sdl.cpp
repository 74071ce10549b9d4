#include <SDL.h>

#include <algorithm>

#include "platform/input.h"
#include "platform/input_system.h"
#include "platform/sdl/input_events.h"
#include "platform/sdl/render_device.h"

namespace lumen::sdl {

namespace {

// With a logical size set, the renderer's event watcher has already re-normalised finger
// coordinates over the logical screen, letterbox removed (measured on SDL 2.26: a touch at
// window x 135 of a 540-wide window showing a 1080 x 1920 screen, 118 px bars, came out as
// 0.056 = logical x 60.5). It divides by (size - 1), so multiply back by the same.
// Without a logical size the coordinates are normalised over the window, and the letterbox
// (fit, centred) is taken out here.
Vec2 FingerToLogical(const SDL_TouchFingerEvent& f) {
    const float w = Input::kScreenWidth, h = Input::kScreenHeight;
    RenderDevice* device = RenderDevice::Current();
    SDL_Renderer* renderer = device ? device->renderer() : nullptr;
    if (!renderer) return {f.x * w, f.y * h};
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer, &lw, &lh);
    if (lw > 0 && lh > 0)
        return {f.x * float(lw - 1) * (w / float(lw)), f.y * float(lh - 1) * (h / float(lh))};
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0)
        return {f.x * w, f.y * h};
    const float scale = std::min(float(ow) / w, float(oh) / h);
    const float offX = (float(ow) - w * scale) * 0.5f, offY = (float(oh) - h * scale) * 0.5f;
    return {(f.x * float(ow) - offX) / scale, (f.y * float(oh) - offY) / scale};
}

// SDL finger ids are 64-bit and arbitrary; the pointer queue wants small non-negative ids.
int FingerIndex(SDL_FingerID id) {
    return int(static_cast<unsigned long long>(id) % 1000ull);
}

// Events arrive while the engine walks its systems (the video system polls them), so this must
// not add the input system: until something has asked for input nobody reads it anyway.
void Inject(Input::PointerAction action, Vec2 position, int fingerId = -1) {
    if (InputSystem* input = InputSystem::Find()) input->Inject(action, position, fingerId);
}

}  // namespace

bool HandleInputEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Real touches also arrive as synthetic mouse events; the finger events carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        if (e.button.button != SDL_BUTTON_LEFT) return true;
        Inject(e.type == SDL_MOUSEBUTTONDOWN ? Input::PointerAction::Down
                                                           : Input::PointerAction::Up,
                             {float(e.button.x), float(e.button.y)});
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        Inject(Input::PointerAction::Move, {float(e.motion.x), float(e.motion.y)});
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Input::PointerAction action = e.type == SDL_FINGERDOWN   ? Input::PointerAction::Down
                                            : e.type == SDL_FINGERUP ? Input::PointerAction::Up
                                                                     : Input::PointerAction::Move;
        Inject(action, FingerToLogical(e.tfinger), FingerIndex(e.tfinger.fingerId));
        return true;
    }
    default:
        return false;
    }
}

}  // namespace lumen::sdl
