// The pixel sizes of an exported share card and the texts the card editor's pickers
// show for them.
#pragma once

#include "sharing/CardChoices.h"

#include <QSize>

#include <array>
#include <string>

namespace kd::sharing {

// The output sizes offered: the shorter side of the card in pixels.
inline constexpr std::array<int, 2> kCardEdges{720, 1080};

// The exported card's size in pixels for the output size `edge` (1080 × 1350 for a
// portrait card at 1080); each side rounded half away from zero.
QSize cardPixelSize(CreationAspect aspect, int edge);
// "1080 × 1350 px".
std::string outputSizeLabel(CreationAspect aspect, int edge);
// "Portrait (4:5)".
std::string aspectItemLabel(CreationAspect aspect);

}  // namespace kd::sharing
