/*
 * Turns a size value into picker entries and typed text into an emblem image. emojiPng relies on
 * emblemEmoji as its gate, so text that is refused there is never drawn. The functions keep no
 * state, but number formatting follows the application's default locale.
 */
#include "editor/InspectorChoices.h"

#include "artwork/compositor/PngData.h"

#include <QFont>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include <cmath>

namespace kd {

namespace {

constexpr std::array<const char*, 6> kSizeNames{"Tiny", "Small", "Medium", "Large", "Extra large", "XXL"};

// A number with at most two fraction digits, without trailing zeros, in the user's locale.
QString shortNumber(double value) {
  const QLocale locale;
  QString text = locale.toString(std::round(value * 100) / 100, 'f', 2);
  const QString point = locale.decimalPoint();
  // The text has two decimals at this point, so 41.5 arrives as "41.50" and loses one zero, while
  // 42 arrives as "42.00" and loses both zeros and then the point.
  if (text.contains(point)) {
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith(point)) text.chop(point.size());
  }
  return text;
}

constexpr std::array<const char*, 12> kSuggestions{
    "\U0001F92F", "\U0001F525", "\u2728",     "\U0001F680", "\U0001F308", "\u26A1\uFE0F",
    "\U0001F440", "\U0001FAA9", "\U0001F9E0", "\U0001FAE7", "\U0001F47E", "\U0001F48E",
};

}  // namespace

std::vector<SizeStop> sizeStops(double value, std::span<const double> sizes) {
  std::vector<SizeStop> stops;
  // The comparison is exact, so a value even slightly off a preset gets the custom entry.
  if (std::ranges::find(sizes, value) == sizes.end()) stops.push_back({"Custom " + shortNumber(value), value});
  for (std::size_t i = 0; i < sizes.size() && i < kSizeNames.size(); ++i) {
    stops.push_back({QString("%1 (%2)").arg(kSizeNames[i]).arg(static_cast<long long>(sizes[i])), sizes[i]});
  }
  return stops;
}

// Rejects the middle column and the middle row: 6 passes (column 0, row 2), 3 fails on its row.
bool isCornerPosition(int index) { return index % 3 != 1 && index / 3 != 1; }

std::span<const char* const> emojiSuggestions() { return kSuggestions; }

std::optional<QString> emblemEmoji(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
  // The first grapheme must reach the end of the text. A family joined from three people is one
  // grapheme, two fires are two.
  if (graphemes.toNextBoundary() != trimmed.size()) return std::nullopt;
  const char32_t first = trimmed.toUcs4().front();
  if (!u_hasBinaryProperty(static_cast<UChar32>(first), UCHAR_EMOJI)) return std::nullopt;
  // ASCII digits also carry the emoji property, so "1" passes the check above and is accepted only
  // with the keycap mark U+20E3.
  const bool accepted = first > 0x7F || u_hasBinaryProperty(static_cast<UChar32>(first), UCHAR_EMOJI_PRESENTATION) ||
                        trimmed.contains(QChar(0x20E3));
  if (!accepted) return std::nullopt;
  return trimmed;
}

QByteArray emojiPng(const QString& text) {
  const std::optional<QString> emoji = emblemEmoji(text);
  if (!emoji) return {};
  constexpr int kSide = 256;
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the image is encoded.
    QPainter painter(&image);
    QFont font("Noto Color Emoji");
    font.setPixelSize(200);  // 100 points at twice the scale
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, *emoji);
  }
  return pngData(image);
}

}  // namespace kd
