// Pictures drawn once and written twice, through cairo: as SVG (any browser opens it) and as
// PNG. The drawing code sees one cairo context and does not know which file it fills.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>

namespace simulator {

// Writes `stem`.svg and `stem`.png of the given size in pixels; throws std::runtime_error when
// a file cannot be written.
void WritePicture(const std::filesystem::path& stem, int width, int height,
                  const std::function<void(cairo_t*)>& draw);

// Hands back the font and surface caches that cairo and fontconfig keep for the process, once
// every picture is written, so that a leak checker sees only the program's own memory.
void ReleasePictureCaches();

struct Colour {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;
};

void SetColour(cairo_t* cairo, const Colour& colour);
// Text in the pictures' one font; `anchor` 0 puts x at the left of the text, 0.5 at its middle,
// 1 at its right end.
void DrawText(cairo_t* cairo, double x, double y, const std::string& text, double size,
              double anchor = 0.0, bool bold = false);

}  // namespace simulator
