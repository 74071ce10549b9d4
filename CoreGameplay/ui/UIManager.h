#pragma once
// The UI manager: the game's one canvas and every view on it, the screen history, the player's
// hearts, the ad page and the notification pop-ups.
//
// Contract:
// - When enabled it registers every View under m_Root (inactive ones included, sub-views left
//   out), hides them all without animation, clears the history, loads the stored hearts plus one
//   per whole refill interval the game was closed, becomes ready and hides the ad page; then it
//   fits the view layer to the safe area.
// - Showk(view, delay, keep): the current view is pushed onto the history when `keep` is set and
//   hidden (which may report a delay); `view` becomes current after that delay (at once when 0).
//   Until then the old view stays current. Scheduled shows are neither queued nor cancelled.
// - Hearts stay within 0..MaxHeartsCount(); every change is stored and shown on the universal
//   view. One heart comes back every m_HeartsIncrementInterval seconds of game time below the
//   maximum; a stored count or clock out of range is logged and never grants hearts.
// Missing views and references are logged and skipped, never a crash.
#include <string>
#include <typeinfo>
#include <vector>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "CoreGameplay/ui/UniversalView.h"
#include "platform/log.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class UIManager : public AbstractSingleton<UIManager> {
public:
    // Authored.
    Ref<Canvas> m_Canvas;
    Ref<RectTransform> m_Root;             ///< parent of every view and pop-up (own object if unset)
    Ref<RectTransform> m_BackgroundLayer;
    Ref<RectTransform> m_ViewLayer;        ///< fitted to the safe area
    Ref<Image> m_TransitionImage;          ///< kept inactive
    Color m_TransitionColor{1, 1, 1, 1};
    int m_MaxHeartsCount = 5;
    float m_HeartsIncrementInterval = 600;  ///< seconds per heart
    Template m_SpecialPopPrefab;            ///< carries a SpecialPopController
    Ref<SceneObject> m_AddPage;             ///< shown while an advertisement is on screen

    // Computed at start.
    bool IsReady = false;
    float CanvasWidth = 0;
    float CanvasHeight = 0;
    float CanvasScaleFactor = 1;

    Canvas* MainCanvas() const { return m_Canvas.get(); }

    /// The first registered view that is a T (subclasses included), or null.
    template <class T>
    T* GetView() const {
        for (const Ref<View>& v : m_Views)
            if (auto* t = dynamic_cast<T*>(v.get())) return t;
        return nullptr;
    }
    /// Shows the first registered T; nothing (and `delay` untouched) when there is none.
    template <class T>
    void Show(float& delay, bool keepInHistory) {
        if (T* view = GetView<T>()) Showk(view, delay, keepInHistory);
        else log::Info("No ", ViewName(typeid(T)), " view to show");
    }
    /// The show protocol; `delay` receives how long until `view` is shown (0: at once).
    void Showk(View* view, float& delay, bool keepInHistory);
    /// Shows the view and makes it current (traced "show <View>").
    void ShowView(View* view);
    /// Shows the view on top of the history again, not kept; nothing when the history is empty.
    void GoBack();
    /// Delay of the first registered T that animates and does not skip its delay; else 0.
    template <class T>
    float GetDelay() const {
        for (const Ref<View>& v : m_Views)
            if (auto* t = dynamic_cast<T*>(v.get()); t && t->Animate() && !t->SkipDelay()) return t->Delay();
        return 0.0f;
    }
    /// The current view's Delay(); 0 when there is none.
    float CurrentDelay() const;
    View* CurrentView() const { return m_CurrentView.get(); }
    const std::vector<Ref<View>>& Views() const { return m_Views; }
    size_t HistorySize() const { return m_History.size(); }

    /// True with hearts left; otherwise shows the hearts window (kept in history) and is false.
    bool HasLives();
    int HeartsCount() const { return m_HeartsCount; }
    /// Clamps to 0..MaxHeartsCount(), stores it and shows it on the universal view.
    void SetHeartsCount(int count);
    int MaxHeartsCount() const { return m_MaxHeartsCount; }
    /// Seconds left until the next heart.
    float HeartCountInterval() const { return m_HeartCountInterval; }

    void ShowRewaredeVideoAd();
    /// The rewarded video's reward: one more tip of the level being played.
    void Reward();
    void ShowAdPage(bool status);
    /// A full-screen advertisement is on screen (from its opening to its close); the table
    /// being played is held meanwhile.
    void SetAdOnScreen(bool shown);
    bool AdOnScreen() const { return m_AdOnScreen; }
    /// Shows a notification pop-up, reusing one that has hidden itself.
    void AddSpecialPop(const std::string& content, bool enableImage, std::shared_ptr<Sprite> image);
    size_t SpecialPopCount() const { return m_SpecialPopObjects.size(); }

    /// "lumen::Hud" -> "Hud".
    static std::string ViewName(const std::type_info& type);

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Init();
    SceneObject& RootObject();

    std::vector<Ref<View>> m_Views;
    Ref<View> m_CurrentView;
    int m_HeartsCount = 0;
    float m_HeartCountInterval = 0;
    std::vector<Ref<SceneObject>> m_SpecialPopObjects;
    std::vector<Ref<View>> m_History;  // top at the back
    bool m_AdOnScreen = false;
};

}  // namespace lumen
