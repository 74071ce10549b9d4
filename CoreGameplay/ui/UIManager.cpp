#include "CoreGameplay/ui/UIManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "CoreGameplay/save/SaveManager.h"
#include "platform/log.h"

namespace lumen {

std::string UIManager::ViewName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

void UIManager::OnEnable() {
    // Inactive views count too: a screen hidden at start-up is still a screen to show later.
    m_Views.clear();
    for (View* v : gameObject().GetComponentsInChildren<View>(true)) m_Views.emplace_back(v);
    // Every view starts hidden; a screen initialises when it is first shown.
    for (const Ref<View>& v : m_Views)
        if (View* view = v.get(); view && &view->gameObject() != &gameObject()) view->gameObject().SetActive(false);
    if (SaveManager::Instance()) SetHeartsCount(SaveManager::Hearts());
}

void UIManager::SetHeartsCount(int count) {
    m_HeartsCount = std::clamp(count, 0, m_MaxHeartsCount);
    if (SaveManager::Instance()) SaveManager::SetHearts(m_HeartsCount);
}

void UIManager::ShowByType(const std::type_info& type, View* view, float& delay, bool /*keepInHistory*/) {
    // The request is traced even without a registered view, so the flow's screens can be followed
    // before the screens themselves exist.
    std::string name = ViewName(type);
    log::Trace("show ", name);
    m_Requested.push_back(std::move(name));
    delay = 0.0f;
    if (!view) return;
    View* current = m_CurrentView.get();
    if (current && current != view) current->gameObject().SetActive(false);
    view->gameObject().SetActive(true);
    m_CurrentView = Ref<View>(view);
}

}  // namespace lumen
