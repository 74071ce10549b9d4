#pragma once
// A screen with one canvas and a view under it, the haptic manager (its recorder counts the
// selection haptic every click plays), pointer taps on buttons, and the log and trace lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreGameplay/controls/HyperCasualButton.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen::testing_controls {

struct ControlsTest : ::testing::Test {
    Engine engine;
    SceneObject& canvas = MakeCanvas();
    SceneObject& view = MakeView(canvas);
    int frame = 0;
    std::vector<std::string> infos;
    std::vector<std::pair<int, std::string>> traces;  // (frame, line without the time stamp)

    ControlsTest() {
        CreateObject("HapticManager").AddComponent<HapticManager>();
        Haptics::ClearRecorded();
        log::SetQuiet(true);
        log::SetTraceEnabled(true);
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Trace) {
                const size_t cut = line.find("] ");
                traces.emplace_back(frame, std::string(cut == std::string_view::npos ? line : line.substr(cut + 2)));
            } else {
                infos.emplace_back(line);
            }
        });
    }
    ~ControlsTest() override {
        log::SetSink({});
        log::SetTraceEnabled(false);
        log::SetQuiet(false);
    }

    static SceneObject& MakeCanvas() {
        SceneObject& o = CreateObject("Canvas");
        RectTransform::Of(o);
        o.AddComponent<Canvas>();
        return o;
    }
    static SceneObject& MakeView(SceneObject& parent) {
        SceneObject& o = CreateObject("View", &parent.transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetOffsets({0, 0}, {0, 0});
        return o;
    }
    /// A button element (image + toolkit button) centred `centre` UI units from the screen
    /// centre; T is added last, once the element has its place, as the screens do.
    template <class T>
    T& MakeButton(const std::string& name, Vec2 centre = {0, 0}, Vec2 size = {300, 120}, SceneObject* parent = nullptr) {
        SceneObject& o = CreateObject(name, &(parent ? *parent : view).transform());
        RectTransform& rt = RectTransform::Of(o);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(centre);
        Image& image = o.AddComponent<Image>();
        o.AddComponent<Button>();
        T& button = o.AddComponent<T>();
        button.m_ButtonImage = Ref<Image>(image);
        return button;
    }

    static Vec2 PointerAt(const Component& c) {
        return UI::CanvasToPointer(c.GetComponent<RectTransform>()->worldRect().center());
    }
    /// Runs frame number ++frame (listeners and traces during it see that number).
    void Step() {
        ++frame;
        engine.Frame();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    void Pointer(Input::PointerAction action, Vec2 at) {
        Input::InjectPointer(action, at);
        Step();
    }
    void Tap(const Component& c) {
        const Vec2 at = PointerAt(c);
        Pointer(Input::PointerAction::Down, at);
        Pointer(Input::PointerAction::Up, at);
    }
    static int Selections() {
        int n = 0;
        for (Haptics::Preset p : Haptics::Recorded()) n += p == Haptics::Preset::Selection;
        return n;
    }
    /// Frames at which `line` was traced.
    std::vector<int> TracedAt(const std::string& line) const {
        std::vector<int> out;
        for (const auto& [f, l] : traces)
            if (l == line) out.push_back(f);
        return out;
    }
};

}  // namespace lumen::testing_controls
