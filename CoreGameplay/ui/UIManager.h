#pragma once
// The UI manager, reduced to what the game flow asks of it until the screen framework exists:
// views are registered from under its object, a show request is recorded and traced, and no view
// makes the next one wait (every delay is 0). Hearts are kept and stored, without refills yet.
#include <string>
#include <typeinfo>
#include <vector>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "CoreGameplay/ui/View.h"
#include "CoreGameplay/ui/Views.h"

namespace lumen {

class UIManager : public AbstractSingleton<UIManager> {
public:
    /// The first registered view that is a T (subclasses included), or null.
    template <class T>
    T* GetView() const {
        for (const Ref<View>& v : m_Views)
            if (auto* t = dynamic_cast<T*>(v.get())) return t;
        return nullptr;
    }
    /// Shows T's view; `delay` receives how long the switch waits before it (always 0 here).
    template <class T>
    void Show(float& delay, bool keepInHistory) {
        ShowByType(typeid(T), GetView<T>(), delay, keepInHistory);
    }
    /// The current view's hide delay; 0 when none is shown.
    float CurrentDelay() const { return 0.0f; }

    /// Lives left, 0..MaxHeartsCount(); loaded from the save store when enabled.
    int HeartsCount() const { return m_HeartsCount; }
    /// Clamps to 0..MaxHeartsCount() and stores the count when a save store is present.
    void SetHeartsCount(int count);
    int MaxHeartsCount() const { return m_MaxHeartsCount; }

    /// Names of the views requested so far, oldest first ("MainMenu", "Hud"...).
    const std::vector<std::string>& RequestedViews() const { return m_Requested; }
    View* CurrentView() const { return m_CurrentView.get(); }

    /// "lumen::Hud" -> "Hud".
    static std::string ViewName(const std::type_info& type);

protected:
    void OnEnable() override;

private:
    void ShowByType(const std::type_info& type, View* view, float& delay, bool keepInHistory);

    std::vector<Ref<View>> m_Views;
    Ref<View> m_CurrentView;
    std::vector<std::string> m_Requested;
    int m_MaxHeartsCount = 5;
    int m_HeartsCount = 0;
};

}  // namespace lumen
