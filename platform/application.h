#pragma once
// Application services: identity, addresses, pause/quit, local date and time.
#include <cstdint>
#include <functional>
#include <string>

namespace lumen::Application {

/// e.g. "com.quorla.LumenDrift"
std::string Identifier();
std::string Version();
/// Where the preference store and the sandbox files live.
std::string DataDir();
bool IsHeadless();

/// Opens an address with the platform (SDL_OpenURL on desktop; logged only when headless).
/// False when it was not opened: headless, an address a desktop has no handler for (an app
/// store's own scheme such as market:), or the platform refused it. A desktop's opener starts
/// in the background and cannot say whether it then failed, so true is the best it knows.
bool OpenURL(const std::string& url);
/// Asks the frame loop to end after this frame; components get OnApplicationQuit first.
void Quit();
bool QuitRequested();

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    bool operator==(const LocalDateTime&) const = default;
};
/// Local wall-clock date and time (or the test clock, when one is set).
LocalDateTime Now();
/// Seconds since the epoch of a local date-time, with fractions (for differences).
double ToSeconds(const LocalDateTime& t);
/// Replaces the wall clock (tests); an empty function restores it.
void SetClock(std::function<LocalDateTime()> clock);

}  // namespace lumen::Application

namespace lumen::Application {
/// Settles the C library's allocator for a game that runs for hours: blocks of 128 KB and more
/// are mapped on their own and given back to the system as soon as they are freed, and what was
/// freed before goes back now. Call it once, when the window and its renderer are made and before
/// the game draws: the graphics driver's start makes and drops many large blocks, and mapping each
/// on its own cost the first frame about 3 ms. (Left alone, glibc raises that limit to the largest
/// block freed so far, and every smaller block, the graphics driver's included, then stays on its
/// heap.)
void SettleAllocator();
/// The platform's per-user data folder for this game (created), or "" when there is none.
std::string DefaultDataDir();
}  // namespace lumen::Application
