#pragma once
// The generated art behind Sprite::Get: one palette, analytic anti-aliasing, painted when a
// sprite is first drawn.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render2d.h"

namespace lumen::art {

/// The sprite of that name, or nullptr when the name is not one of GeneratedNames().
std::shared_ptr<Sprite> Generate(std::string_view name);
std::vector<std::string> GeneratedNames();
/// Magenta-and-black checkerboard, one unit square.
std::shared_ptr<Sprite> Placeholder(std::string name);

}  // namespace lumen::art
