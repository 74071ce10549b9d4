#pragma once
// The eight achievements. The constants name them; their games-service console identifiers are
// configuration, read from assets/config/achievements.json.
#include <string>
#include <string_view>

namespace lumen::GPGSIds_Android {
inline constexpr const char* achievement_first_strike = "achievement_first_strike";
inline constexpr const char* achievement_double_trouble = "achievement_double_trouble";
inline constexpr const char* achievement_final_shot_hero = "achievement_final_shot_hero";
inline constexpr const char* achievement_ultimate_ace = "achievement_ultimate_ace";
inline constexpr const char* achievement_combo_king = "achievement_combo_king";
inline constexpr const char* achievement_precision_player = "achievement_precision_player";
inline constexpr const char* achievement_pocket_perfectionist = "achievement_pocket_perfectionist";
inline constexpr const char* achievement_strategic_genius = "achievement_strategic_genius";

/// The console identifier configured for an achievement; "" (with an error logged) when the
/// configuration lacks it or cannot be read.
std::string ConsoleId(std::string_view achievement);
}  // namespace lumen::GPGSIds_Android
