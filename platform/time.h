#pragma once
// The engine's clocks. Game time and DeltaTime are scaled by the time scale; the unscaled ones
// are not. Headless runs advance exactly 1/60 s of real time per frame, so runs repeat exactly.
namespace lumen::Time {

float GameTime();           ///< seconds of scaled time since start
float DeltaTime();          ///< scaled duration of this frame
float UnscaledDeltaTime();  ///< real duration of this frame
float UnscaledTime();       ///< real seconds since start
float FixedDeltaTime();     ///< physics step, 1/60 s
float TimeScale();
void SetTimeScale(float scale);  ///< negative values are clamped to 0
long FrameCount();

/// How far short of a moment a clock may read and still count as having reached it. Times are
/// written in float seconds (0.2f is 0.2000000030 s) and the clocks sum whole frames, so an exact
/// moment can read a few millionths early; without this margin it would come one frame late. A
/// tenth of a millisecond is far below any frame and far above the rounding of any time within a
/// day of play. Timed waits, scripted events, screenshots and the run's own checks all use it.
inline constexpr double kReachedSlack = 1e-4;
/// Whether the clock reading `now` has reached the moment `at`.
constexpr bool Reached(double now, double at) { return at <= now + kReachedSlack; }
int TargetFrameRate();
void SetTargetFrameRate(int fps);

}  // namespace lumen::Time
