#pragma once
// Small shared helpers: enumeration descriptions, the safe-area fit, the pointer-over-UI test.
#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/input.h"

namespace lumen {

class Canvas;
class RectTransform;

/// One value of an enumeration with its name and (possibly empty) description text.
template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
    std::string_view description = {};
};

/// Specialise per enumeration: `static constexpr std::array<EnumEntry<E>, N> entries{...};`.
template <class E>
struct EnumTraits;

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::entries; };

class Utils {
public:
    /// The description of `e` when it has a non-empty one, otherwise its name; a value missing
    /// from the table gives its number.
    template <DescribedEnum E>
    static std::string GetDescription(E e) {
        for (const EnumEntry<E>& entry : EnumTraits<E>::entries)
            if (entry.value == e)
                return std::string(entry.description.empty() ? entry.name : entry.description);
        return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(e)));
    }

    /// Anchors the layer to exactly the safe area inside the canvas. A missing layer or canvas is
    /// logged as an error and changes nothing.
    static void ResizeToSafeArea(RectTransform* rectTransform, Canvas* canvas);

    /// True when a touch lies over a UI element (in order, first hit wins); false when empty.
    static bool IsPointerOverUI(const std::vector<Input::Touch>& touches);
    /// True when the mouse pointer (the primary pointer) lies over a UI element.
    static bool IsPointerOverUI();
};

}  // namespace lumen
