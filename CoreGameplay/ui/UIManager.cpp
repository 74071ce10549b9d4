/*
 * Switches between screens and keeps the heart count. OnEnable gathers the views before Init,
 * which hides them, works out the canvas size and loads the hearts; IsReady then lets Update
 * refill them. Show and GoBack both end in Showk, which hides the current view and calls ShowView
 * at once or after the delay. Hearts change only through SetHeartsCount, so the limit, the save
 * and the display stay in step.
 */
#include "CoreGameplay/ui/UIManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CoreGameplay/flow/ExtensionMethods.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/flow/Utils.h"
#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/HeartsCountControler.h"
#include "CoreGameplay/screens/SpecialPopController.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

std::string UIManager::ViewName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer is released with std::free; if it
    // fails, the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

SceneObject& UIManager::RootObject() {
    if (RectTransform* root = m_Root.get()) return root->gameObject();
    return gameObject();
}

void UIManager::OnEnable() {
    if (!m_Root) log::Error("UIManager: no root set, views are looked for under its own object");
    // Enabling again would otherwise register each view twice.
    m_Views.clear();
    for (View* v : RootObject().GetComponentsInChildren<View>(true))
        if (!v->IsSubView) m_Views.emplace_back(v);
    Init();
    if (m_ViewLayer) Utils::ResizeToSafeArea(m_ViewLayer.get(), m_Canvas.get());
}

void UIManager::Init() {
    for (const Ref<View>& v : m_Views) {
        float delay = 0;
        if (View* view = v.get()) view->Hide(delay, false);
    }
    m_History.clear();
    if (Image* transition = m_TransitionImage.get()) {
        transition->gameObject().SetActive(false);
        transition->SetColor(m_TransitionColor);
    }

    if (Canvas* canvas = m_Canvas.get()) {
        const Vec2 size = canvas->rectTransform().rect().size();
        const Vec2 reference = canvas->referenceResolution();
        const float m = canvas->matchWidthOrHeight();
        // Blends the width and height ratios by the match setting: 0 follows the width, 1 the
        // height. A 1080x2400 canvas with a 1080x1920 reference and a match of 0.5 gives f = 0.5 *
        // 1 + 0.5 * 1.25 = 1.125, so the canvas measures 960 by about 2133 units.
        const float f = (1 - m) * (size.x / reference.x) + m * (size.y / reference.y);
        CanvasWidth = f > 0 ? size.x / f : reference.x;
        CanvasHeight = f > 0 ? size.y / f : reference.y;
        CanvasScaleFactor = canvas->scaleFactor();
    } else {
        log::Error("UIManager: no canvas set, the screen size is used");
        CanvasWidth = Screen::Width();
        CanvasHeight = Screen::Height();
        CanvasScaleFactor = 1;
    }

    // Both settings are put right before the hearts are loaded, since the clamping and the
    // division below rely on them.
    if (m_MaxHeartsCount < 0) {
        log::Error("UIManager: the most hearts cannot be negative (", m_MaxHeartsCount, "), 0 used");
        m_MaxHeartsCount = 0;
    }
    // Written as a negated comparison so that NaN is replaced too; "<= 0" would let it through.
    if (!(m_HeartsIncrementInterval > 0)) {
        log::Error("UIManager: the heart refill interval must be positive (", m_HeartsIncrementInterval, "), 600 s used");
        m_HeartsIncrementInterval = 600;
    }
    if (SaveManager::Instance()) {
        const int saved = SaveManager::Hearts();
        if (saved < 0 || saved > m_MaxHeartsCount)
            log::Error("UIManager: stored hearts ", saved, " are outside 0 to ", m_MaxHeartsCount, ", kept within");
        // The stored count is clamped first, so the refill below starts from a valid
        // m_HeartsCount.
        SetHeartsCount(saved);
        double offline = SaveManager::GameOfflineTime();
        // A clock moved back (or an exit time in the future) is no time away: nothing is granted.
        if (!std::isfinite(offline) || offline < 0) {
            log::Error("UIManager: offline time ", offline, " s is not a time that passed, no hearts refilled");
            offline = 0;
        }
        // Only whole intervals count: 1500 s at 600 s each gives 2 hearts, and 4 stored hearts
        // then stop at a maximum of 5. The comparison is made in double because casting a value
        // too large for int is undefined.
        const double intervals = std::trunc(offline / m_HeartsIncrementInterval);
        const int gained = intervals >= m_MaxHeartsCount ? m_MaxHeartsCount : static_cast<int>(intervals);
        SetHeartsCount(m_HeartsCount + gained);
    }
    // The countdown starts from a full interval; the remainder of the offline time is not carried
    // over.
    m_HeartCountInterval = m_HeartsIncrementInterval;
    IsReady = true;
    ShowAdPage(false);
}

void UIManager::Showk(View* view, float& delay, bool keepInHistory) {
    delay = 0;
    if (!view) {
        log::Error("UIManager: asked to show a missing view");
        return;
    }
    if (View* current = m_CurrentView.get()) {
        if (keepInHistory) m_History.emplace_back(current);
        // Hide writes its delay into the caller's variable, which decides below whether the next
        // view waits.
        current->Hide(delay, true);
    }
    if (delay > 0) {
        // A Ref, not the raw pointer, is captured so that the callback can tell if the view was
        // destroyed during the delay.
        Ref<View> next(view);
        ExtensionMethods::Invoke(
            *this,
            [this, next] {
                if (View* v = next.get()) ShowView(v);
                else log::Error("UIManager: a view to show was destroyed before its turn");
            },
            delay);
    } else {
        ShowView(view);
    }
}

void UIManager::ShowView(View* view) {
    if (!view) return;
    view->ShowView();
    // Set after the view's own ShowView, so code running inside that call still sees the previous
    // view as current.
    m_CurrentView = Ref<View>(view);
    log::Trace("show ", ViewName(typeid(*view)));
}

void UIManager::GoBack() {
    while (!m_History.empty()) {
        Ref<View> top = m_History.back();
        // Popped before showing, and Showk gets false so that the view being left is not pushed;
        // otherwise going back twice would return to it.
        m_History.pop_back();
        if (View* view = top.get()) {
            float delay = 0;
            Showk(view, delay, false);
            return;
        }
        log::Error("UIManager: a view of the history no longer exists, skipped");
    }
}

float UIManager::CurrentDelay() const {
    const View* current = m_CurrentView.get();
    return current ? current->Delay() : 0.0f;
}

bool UIManager::HasLives() {
    // This check has a side effect: with no hearts left it also opens a window, so call it when
    // the player tries to play, not to poll the count.
    if (m_HeartsCount > 0) return true;
    float delay = 0;
    Show<HeartsCountControler>(delay, true);
    return false;
}

void UIManager::SetHeartsCount(int count) {
    // std::clamp needs its lower bound to be no greater than its upper one, so a negative maximum
    // is treated as 0.
    m_HeartsCount = std::clamp(count, 0, std::max(0, m_MaxHeartsCount));
    if (SaveManager::Instance()) SaveManager::SetHearts(m_HeartsCount);
    if (UniversalView* strip = GetView<UniversalView>()) strip->SetHeartsCount(m_HeartsCount);
}

void UIManager::Update() {
    // At the maximum the countdown stands still and keeps its value, so it goes on from there once
    // a heart is lost.
    if (!IsReady || m_HeartsCount >= m_MaxHeartsCount) return;
    if (m_HeartCountInterval > 0) {
        m_HeartCountInterval -= Time::DeltaTime();
    } else {
        // Reached on the update after the countdown runs out; the new interval starts in full and
        // any overshoot is dropped.
        SetHeartsCount(m_HeartsCount + 1);
        m_HeartCountInterval = m_HeartsIncrementInterval;
    }
}

void UIManager::ShowRewaredeVideoAd() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) {
        log::Error("No Ads Manager Found");
        return;
    }
    // Without a video nothing is granted; the player is told so rather than left waiting.
    if (!ads->ShowRewardedAds()) AddSpecialPop("No video yet. Try again soon.", false, nullptr);
}

void UIManager::Reward() {
    if (LevelManager* level = LevelManager::Instance()) level->SetTips();
    else log::Error("UIManager: a reward without a level to reveal a tip in");
}

void UIManager::ShowAdPage(bool status) {
    if (SceneObject* page = m_AddPage.get(); page && page->activeSelf() != status) page->SetActive(status);
}

void UIManager::SetAdOnScreen(bool shown) {
    // The flag is kept even when there is no level to hold.
    m_AdOnScreen = shown;
    // An advertisement covers the game: the table and its star clock wait for it.
    if (LevelManager* level = LevelManager::Instance()) level->Hold(TableHold::Overlay, shown);
}

void UIManager::AddSpecialPop(const std::string& content, bool enableImage, std::shared_ptr<Sprite> image) {
    SceneObject* pop = nullptr;
    for (const Ref<SceneObject>& pooled : m_SpecialPopObjects)
        if (SceneObject* o = pooled.get(); o && !o->activeInHierarchy()) {
            pop = o;
            break;
        }
    if (!pop) {
        if (!m_SpecialPopPrefab.build) {
            log::Error("UIManager: no notification pop-up template, message dropped: ", content);
            return;
        }
        pop = &Instantiate(m_SpecialPopPrefab, &RootObject().transform());
        m_SpecialPopObjects.emplace_back(pop);
    }
    // The text is set before activation, whose OnEnable restarts the display time. enableImage is
    // inverted because SetText asks for the opposite, onlyText.
    if (auto* controller = pop->GetComponentInChildren<SpecialPopController>(true))
        controller->SetText(content, !enableImage, std::move(image));
    else log::Error("UIManager: the notification pop-up carries no SpecialPopController");
    if (!pop->activeSelf()) pop->SetActive(true);
}

}  // namespace lumen
