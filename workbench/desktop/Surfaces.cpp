/*
 * Creates, stores and compares cairo image surfaces. Coordinates are device pixels, except for
 * MakeSurface's width and height, which are logical and get multiplied by the scale. Compare and
 * DiffImage read pixel memory directly through PixelAt, so both flush cairo's pending drawing
 * first, and DiffImage marks its result dirty after writing to it. RoundTripPng runs cairo's PNG
 * writer and reader over a string in memory, using AppendBytes and ReadBytes as the stream
 * callbacks.
 */
#include "desktop/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace workbench {

SurfacePtr MakeSurface(int width, int height, double scale) {
  // Rounds to the nearest device pixel: 25 logical pixels at scale 1.5 are 37.5 and become 38. A
  // width of 0 becomes 1.
  const int deviceWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int deviceHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, deviceWidth, deviceHeight));
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  // Rows are stepped by the stride, in bytes, as cairo lays them out. Nothing checks x and y, so
  // the caller keeps them inside the surface.
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + 4 * x, sizeof pixel);
  return pixel;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}



namespace {

int ChannelDifference(uint32_t a, uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // The bytes become int before the subtraction because unsigned values would wrap below zero.
    // Alpha counts like the colours: 0xFF102030 against 0xFF102530 gives 5.
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

bool SameSize(cairo_surface_t* a, cairo_surface_t* b) {
  return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
         cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct ReadCursor {
  const std::string* bytes;
  size_t offset = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* cursor = static_cast<ReadCursor*>(closure);
  // A request that runs past the end fails as a whole: nothing is copied and the offset stays
  // where it was.
  if (cursor->offset + length > cursor->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
  cursor->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Difference Compare(cairo_surface_t* actual, cairo_surface_t* expected, int channelTolerance) {
  Difference difference;
  if (!SameSize(actual, expected)) {
    // No pixel is compared in this case and both counts stay 0, so a caller has to look at
    // sizeMismatch before trusting them.
    difference.sizeMismatch = true;
    return difference;
  }
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  for (int y = 0; y < cairo_image_surface_get_height(actual); ++y) {
    for (int x = 0; x < cairo_image_surface_get_width(actual); ++x) {
      const int channel = ChannelDifference(PixelAt(actual, x, y), PixelAt(expected, x, y));
      difference.maxChannelDifference = std::max(difference.maxChannelDifference, channel);
      // The maximum ignores the tolerance: with a tolerance of 2, a pixel that is 2 off raises
      // maxChannelDifference but is not counted.
      if (channel > channelTolerance) ++difference.differingPixels;
    }
  }
  return difference;
}

SurfacePtr DiffImage(cairo_surface_t* actual, cairo_surface_t* expected) {
  const int width = std::max(cairo_image_surface_get_width(actual), cairo_image_surface_get_width(expected));
  const int height = std::max(cairo_image_surface_get_height(actual), cairo_image_surface_get_height(expected));
  SurfacePtr diff(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  const auto inside = [](cairo_surface_t* s, int x, int y) {
    return x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s);
  };
  cairo_surface_flush(actual);
  cairo_surface_flush(expected);
  unsigned char* data = cairo_image_surface_get_data(diff.get());
  const int stride = cairo_image_surface_get_stride(diff.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0xFFFF00FF;  // outside one of the two images
      if (inside(actual, x, y) && inside(expected, x, y)) {
        const int channel = ChannelDifference(PixelAt(actual, x, y), PixelAt(expected, x, y));
        // A difference of 1 already gives 96 + 16 = 112, and from 10 on the level is capped at
        // 255. Green gets a quarter of it, 28 for a level of 112.
        const uint32_t level = channel == 0 ? 0 : static_cast<uint32_t>(std::min(255, 96 + channel * 16));
        pixel = 0xFF000000 | level << 16 | (level / 4) << 8;
      }
      std::memcpy(data + y * stride + 4 * x, &pixel, sizeof pixel);
    }
  }
  cairo_surface_mark_dirty(diff.get());
  return diff;
}

SurfacePtr RoundTripPng(cairo_surface_t* surface) {
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  ReadCursor cursor{&bytes};
  SurfacePtr copy(cairo_image_surface_create_from_png_stream(ReadBytes, &cursor));
  // The PNG stream carries pixels but not cairo's device scale, so the copy takes it over from the
  // original here.
  double sx = 1.0, sy = 1.0;
  cairo_surface_get_device_scale(surface, &sx, &sy);
  cairo_surface_set_device_scale(copy.get(), sx, sy);
  return copy;
}

SurfacePtr ReadPng(const std::string& path) {
  SurfacePtr surface(cairo_image_surface_create_from_png(path.c_str()));
  // On failure cairo returns a surface in an error state, not a null pointer, so the status has to
  // be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}


}  // namespace workbench
