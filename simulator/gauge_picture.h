// The gauge of one frame as the host would put it on screen, redrawn from the frame's recorded
// DrawSprite, DrawSpriteUV, DrawRect and text calls, for a 4:3 screen (standard geometry set)
// and a 16:9 screen (wide set): each row shows the whole screen with the gauge where and as
// large as the host draws it, beside an enlarged close-up of its lower left with a caption of
// what was drawn. Texture pixels are not available, so each texture has a stand-in look: the
// background a white wash at its opacity, the fill a tinted ramp over its texture window, the
// outline a frame.
#pragma once

#include <filesystem>

#include "simulator/drive.h"

namespace simulator {

// `standard` and `wide` are the same frame played on the two screen shapes. Writes `stem`.svg
// and `stem`.png.
void WriteGaugePicture(const DrawnFrame& standard, const DrawnFrame& wide,
                       const std::filesystem::path& stem);

}  // namespace simulator
