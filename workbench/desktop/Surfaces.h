// Image surfaces: the owning pointer, PNG files, and comparing two images
// pixel by pixel, for the gallery, the golden cells and the playground.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace workbench {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A cleared ARGB32 surface of `width` x `height` logical pixels at the
// device scale `scale` (at least one device pixel each way).
SurfacePtr MakeSurface(int width, int height, double scale);
// The pixel of an ARGB32 surface at device pixel (x, y), as 0xAARRGGBB
// premultiplied; the caller flushes the surface first.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y);

bool WritePng(cairo_surface_t* surface, const std::string& path);
// Null when the file cannot be read as a PNG.
SurfacePtr ReadPng(const std::string& path);
// The surface as it reads back from a PNG file: colour channels of
// translucent pixels lose precision through PNG's unpremultiplied form.
SurfacePtr RoundTripPng(cairo_surface_t* surface);

struct Difference {
  bool sizeMismatch = false;
  int differingPixels = 0;  // pixels with any channel off by more than the tolerance
  int maxChannelDifference = 0;
};
// Compares two ARGB32 surfaces channel by channel.
Difference Compare(cairo_surface_t* actual, cairo_surface_t* expected, int channelTolerance);
// An opaque image of the differences, amplified so that a one-step
// difference shows: black where equal, bright where not.
SurfacePtr DiffImage(cairo_surface_t* actual, cairo_surface_t* expected);

}  // namespace workbench
