#pragma once
// Screenshots as PNG files, written with libpng.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lumen::sdl {

/// Writes width x height straight-alpha RGBA8 pixels (top row first, rows `stride` bytes apart)
/// to `file`, replacing it. Returns an empty string on success, otherwise why it failed (a file
/// that cannot be opened, an encoder error, a write or close that failed, e.g. on a full disk);
/// a failed file may be left partly written.
std::string WritePng(const std::string& file, const uint8_t* rgba, int width, int height, size_t stride);

}  // namespace lumen::sdl
