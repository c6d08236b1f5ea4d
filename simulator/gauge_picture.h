// The gauge of one frame as the host would put it on screen, redrawn from the frame's recorded
// DrawSprite, DrawSpriteUV, DrawRect and text calls: the lower left of a 4:3 screen (standard
// geometry set) beside that of a 16:9 screen (wide set), enlarged, with a caption of what was
// drawn. Texture pixels are not available, so each texture has a stand-in look: the background
// a white wash at its opacity, the fill a tinted ramp over its texture window, the outline a
// frame.
#pragma once

#include <filesystem>

#include "simulator/drive.h"

namespace simulator {

// `standard` and `wide` are the same frame played on the two screen shapes. Writes `stem`.svg
// and `stem`.png.
void WriteGaugePicture(const DrawnFrame& standard, const DrawnFrame& wide,
                       const std::filesystem::path& stem);

}  // namespace simulator
