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
int TargetFrameRate();
void SetTargetFrameRate(int fps);

}  // namespace lumen::Time
