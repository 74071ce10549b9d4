#include "platform/sdl/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumen::sdl {

std::string WritePng(const std::string& file, const uint8_t* rgba, int width, int height, size_t stride) {
    if (!rgba || width <= 0 || height <= 0 || stride < size_t(width) * 4 || stride > size_t(INT32_MAX))
        return "no image to write";
    // Written through our own stream: the encoder reports a short write, but only the stream's
    // flush and close tell whether the last buffered bytes reached the disk.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return std::strerror(errno);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    std::string why;
    errno = 0;
    if (!png_image_write_to_stdio(&image, out, 0, rgba, png_int_32(stride), nullptr)) {
        why = image.message[0] ? image.message : "the encoder failed";
        if (errno) why += std::string(" (") + std::strerror(errno) + ")";  // a full disk, say
    }
    png_image_free(&image);
    const bool streamFailed = std::fflush(out) != 0 || std::ferror(out) != 0;
    if (streamFailed && why.empty()) why = errno ? std::strerror(errno) : "write error";
    if (std::fclose(out) != 0 && why.empty()) why = std::strerror(errno);
    return why;
}

}  // namespace lumen::sdl
