// The SVG and PNG surfaces.
#include "simulator/canvas.h"

#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>

namespace simulator {
namespace {

// Runs one drawing callback against an SVG surface and then a PNG surface, and offers the colour
// and text helpers such callbacks use. The callback runs twice, so it must draw the same thing
// both times. Each surface is released before its status is checked, because the check may throw.
const char* const kFont = "DejaVu Sans";

void Require(cairo_status_t status, const std::filesystem::path& file) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string() + ": " +
                             cairo_status_to_string(status));
  }
}

void Paint(cairo_surface_t* surface, const std::function<void(cairo_t*)>& draw) {
  cairo_t* cairo = cairo_create(surface);
  draw(cairo);
  cairo_destroy(cairo);
}

}  // namespace

void WritePicture(const std::filesystem::path& stem, int width, int height,
                  const std::function<void(cairo_t*)>& draw) {
  const std::filesystem::path svg = stem.string() + ".svg";
  cairo_surface_t* vector = cairo_svg_surface_create(svg.c_str(), width, height);
  Paint(vector, draw);
  // Finishing writes out the remaining SVG, so the status read next covers write errors too; it
  // has to be read before the surface is destroyed.
  cairo_surface_finish(vector);
  const cairo_status_t vectorStatus = cairo_surface_status(vector);
  cairo_surface_destroy(vector);
  Require(vectorStatus, svg);

  const std::filesystem::path png = stem.string() + ".png";
  cairo_surface_t* raster = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  Paint(raster, draw);
  const cairo_status_t rasterStatus = cairo_surface_write_to_png(raster, png.c_str());
  cairo_surface_destroy(raster);
  Require(rasterStatus, png);
}

void ReleasePictureCaches() {
  // Needs every cairo object gone already. Cairo goes first because its font cache may still hold
  // fontconfig objects.
  cairo_debug_reset_static_data();
  FcFini();
}

void SetColour(cairo_t* cairo, const Colour& colour) {
  cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, colour.alpha);
}

void DrawText(cairo_t* cairo, double x, double y, const std::string& text, double size,
              double anchor, bool bold) {
  cairo_select_font_face(cairo, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo, text.c_str(), &extents);
  // Moves the start left by a share of the width: 40 wide at x 100 with anchor 1 starts at 60. `y`
  // is the baseline.
  cairo_move_to(cairo, x - extents.x_advance * anchor, y);
  cairo_show_text(cairo, text.c_str());
}

}  // namespace simulator
