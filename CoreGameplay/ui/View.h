#pragma once
// The base of every screen. The UI manager registers the views under its object and shows them by
// type. (Minimal for now: the screens with their animation groups replace the bodies later.)
#include "platform/scene.h"

namespace lumen {

class View : public Component {};

}  // namespace lumen
