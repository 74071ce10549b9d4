#pragma once
// Achievement identifiers of the games-service console (configuration values).
namespace lumen::GPGSIds_Android {
inline constexpr const char* achievement_first_strike = "CgkIq8Lumen0Drift1";
inline constexpr const char* achievement_double_trouble = "CgkIq8Lumen0Drift2";
inline constexpr const char* achievement_final_shot_hero = "CgkIq8Lumen0Drift3";
inline constexpr const char* achievement_ultimate_ace = "CgkIq8Lumen0Drift4";
inline constexpr const char* achievement_combo_king = "CgkIq8Lumen0Drift5";
inline constexpr const char* achievement_precision_player = "CgkIq8Lumen0Drift6";
inline constexpr const char* achievement_pocket_perfectionist = "CgkIq8Lumen0Drift7";
inline constexpr const char* achievement_strategic_genius = "CgkIq8Lumen0Drift8";
}  // namespace lumen::GPGSIds_Android
