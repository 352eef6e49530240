// The choices the inspector's small controls offer: the named size presets with their
// custom entry, the nine badge positions, and the emoji an emblem may be made from.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kd {

struct SizeStop {
  QString title;
  double size = 0;

  bool operator==(const SizeStop&) const = default;
};

// The presets of a size picker, named "Tiny" to "XXL" by position (a shorter list uses
// only the first names), after a "Custom …" entry for a value that is none of them.
std::vector<SizeStop> sizeStops(double value, std::span<const double> sizes);

// Preset sizes of the percentage text, the reset countdown and the emblem.
inline constexpr std::array<double, 6> kTextSizes{26, 34, 40, 42, 55, 68};
inline constexpr std::array<double, 6> kCountdownSizes{20, 26, 32, 40, 48, 60};
inline constexpr std::array<double, 5> kEmblemSizes{16, 40, 65, 85, 160};

// The nine position names, row by row from the top left.
inline constexpr std::array<const char*, 9> kIconPositions{
    "Top left",     "Top center",  "Top right",     "Middle left",  "Center",
    "Middle right", "Bottom left", "Bottom center", "Bottom right",
};
// Whether the cell at `index` of kIconPositions is one of the four corners.
bool isCornerPosition(int index);

// The suggested emblem emoji, in the picker's order.
std::span<const char* const> emojiSuggestions();
// The text trimmed when it is exactly one emoji (keycaps and symbols such as "©"
// included; a plain digit or letter refused), else none.
std::optional<QString> emblemEmoji(const QString& text);
// The emoji drawn with the colour emoji font on a transparent 256 x 256 PNG; empty when
// the text is no emoji or nothing could be drawn.
QByteArray emojiPng(const QString& text);

}  // namespace kd
