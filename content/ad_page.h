#pragma once
// The ads manager with its ad page: the spinner page shown while an interstitial opens.
#include "platform/scene.h"

namespace lumen::content {

/// The "AdsManager" preload template: the manager and, under it, its hidden ad page.
Template AdsManagerTemplate();

}  // namespace lumen::content
