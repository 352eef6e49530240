/*
 * Works out where the percentage and the countdown go on a canvas 256 units square whose y axis
 * points up, so "Top" means large y values. Each badge is first laid out alone, with its place
 * read from words in the position name. When both sit at opposite ends of one row, the countdown's
 * box is tested for a shared banner, and the same box is then refitted together with the
 * percentage. Text widths are divisors here and must not be zero.
 */
#include "artwork/compositor/BadgeLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace kd {

namespace {

bool has(std::string_view name, std::string_view word) { return name.find(word) != std::string_view::npos; }

// Ignores case, so it accepts "Center" alone as well as a lower-case "center" after a row name.
// The other word tests are case-sensitive.
bool centred(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return has(lower, "center");
}

bool middle(std::string_view name) { return name == "Center" || name.starts_with("Middle"); }

// The widest the percentage text may be drawn.
double percentLimit(double percentSize) { return percentSize > 55 ? 173 : 118; }

}  // namespace

// Text of 100×40 at font size 50 is under the limit of 118, so it keeps scale 1 and its plate is
// 127×44. At "Top right" the plate starts at (103, 186), which leaves 26 units to the right and
// top edges, and the text starts at (109, 185).
PercentagePlate percentagePlate(QSizeF text, double fontSize, std::string_view corner) {
  PercentagePlate out;
  out.scale = std::min(percentLimit(fontSize) / text.width(), 1.0);
  const double drawnWidth = std::ceil(text.width() * out.scale);
  const double w = drawnWidth + 27;
  const double h = text.height() * out.scale + 4;
  const bool isCentred = centred(corner);
  const bool right = has(corner, "right");
  const bool top = has(corner, "Top");
  const bool isMiddle = middle(corner);
  const double x = isCentred ? (256 - w) / 2 : right ? 230 - w : 26;
  const double y = isMiddle ? (256 - h) / 2 : top ? 230 - h : 26;
  out.plate = QRectF(x, y, w, h);
  // The text sits 6 units from the plate side that faces the canvas centre, and 3 units
  // towards the centre vertically unless the plate is in the middle row.
  const double textX = isCentred ? out.plate.center().x() - drawnWidth / 2
                       : right   ? out.plate.left() + 6
                                 : out.plate.right() - drawnWidth - 6;
  const double centreLine = out.plate.center().y() + (isMiddle ? 0 : top ? -3 : 3);
  out.textOrigin = QPointF(textX, centreLine - 0.5 * text.height() * out.scale);
  return out;
}

CountdownBox countdownBox(CountdownMode mode, double size, QSizeF text, std::string_view position, bool banner) {
  CountdownBox box;
  const double s = size;
  box.size = s;
  // A pie takes 0.7 of the size; modes without one reserve neither its width nor the gap.
  box.pieDiameter = mode == CountdownMode::pie || mode == CountdownMode::combined ? 0.7 * s : 0;
  box.gap = mode == CountdownMode::combined ? 0.16 * s : 0;
  if (mode == CountdownMode::pie) {
    box.width = box.pieDiameter + 0.48 * s;
    box.height = s;
  } else {
    box.width = text.width() + box.pieDiameter + box.gap + 0.48 * s;
    box.height = std::max(s, 0.12 * s + text.height());
  }
  // 180 is the room between the side margins at 38 and 218. At size 50 in combined mode, text 133
  // wide gives 133 + 35 + 8 + 24 = 200, so the scale is 0.9.
  box.scale = std::min(180 / box.width, 1.0);
  const double w = box.width * box.scale;
  const double h = box.height * box.scale;
  const double x = has(position, "left") ? 38 : has(position, "right") ? 218 - w : (256 - w) / 2;
  const double y = has(position, "Top") ? 218 - h : has(position, "Bottom") ? 38 : (256 - h) / 2;
  box.origin = QPointF(x, y);
  // The plate reaches past the content to the canvas edges it is anchored to, and a banner spans
  // the full width. Content of 180×45 at "Bottom right" starts at (38, 38), while its plate runs
  // from x 38 to 256 and y 0 to 83.
  const double left = banner || has(position, "left") ? 0 : x;
  const double right = banner || has(position, "right") ? 256 : x + w;
  const double bottom = has(position, "Bottom") ? 0 : y;
  const double top = has(position, "Top") ? 256 : y + h;
  box.plate = QRectF(left, bottom, right - left, top - bottom);
  return box;
}

bool sharesBanner(const CountdownBox& box, std::string_view position, std::string_view corner, double percentWidth,
                  double percentSize, bool banner) {
  const bool sameRow = (position.starts_with("Bottom") && corner.starts_with("Bottom")) ||
                       (position.starts_with("Top") && corner.starts_with("Top"));
  const bool opposite = (position.ends_with("right") && corner.ends_with("left")) ||
                        (position.ends_with("left") && corner.ends_with("right"));
  // Names without a left or right ending, such as centred ones, never share a banner.
  if (!sameRow || !opposite) return false;
  const double pk = std::min(percentLimit(percentSize) / percentWidth, 1.0);
  // The 27 is the plate's padding from percentagePlate. Without a banner, a drawn box of 100 and
  // text of 50 make 177 and share; text of 48 makes 175 and does not.
  return banner || box.width * box.scale + percentWidth * pk + 27 >= 176;
}

SharedBanner sharedBanner(const CountdownBox& box, std::string_view position, std::string_view corner,
                          double percentWidth, double percentSize, double capHeight, double descender) {
  SharedBanner out;
  const double s = box.size;
  const double pk = std::min(percentLimit(percentSize) / percentWidth, 1.0);
  // Removes the side padding included in the box width, leaving the pie, gap and text.
  const double contentWidth = box.width - 0.48 * s;
  // The contents lie between x 42 and 214, which is 172 units, so a limit of 163 keeps at least 9
  // between them. Both shrink by the same factor.
  const double fit = std::min(163 / (box.scale * contentWidth + percentWidth * pk), 1.0);
  out.percentScale = pk * fit;
  out.countdownScale = box.scale * fit;
  const double capH = capHeight * out.percentScale;
  const double hC = box.height * out.countdownScale;
  const double band = std::max(capH, 0.88 * hC) + 16;
  const bool topRow = position.starts_with("Top");
  // The band starts 31 units in from the canvas edge and the rectangle covers that strip too. A
  // band of 40 in the top row gives y 185 to 256, with the contents centred on 205, the middle of
  // the band alone.
  out.rect = topRow ? QRectF(0, 225 - band, 256, 31 + band) : QRectF(0, 0, 256, 31 + band);
  const double cy = topRow ? 225 - band / 2 : 31 + band / 2;

  const bool percentLeft = corner.ends_with("left");
  const double percentDrawn = percentWidth * out.percentScale;
  const double px = percentLeft ? 42 : 214 - percentDrawn;
  // The percentage's cap height is centred on the centre line.
  out.percentOrigin = QPointF(px, cy - capH / 2 + descender * out.percentScale);
  const double countdownDrawn = contentWidth * out.countdownScale;
  const double cx = position.ends_with("left") ? 42 : 214 - countdownDrawn;
  // The origin belongs to the padded box, so half the padding is taken off to make the visible
  // content begin at cx.
  out.countdownOrigin = QPointF(cx - 0.24 * s * out.countdownScale, cy - hC / 2);

  // The regions meet halfway between the facing edges: a percentage ending at 102 and a countdown
  // starting at 144 split at 123. Together they cover the whole banner.
  const double split = percentLeft ? (px + percentDrawn + cx) / 2 : (cx + countdownDrawn + px) / 2;
  const QRectF leftPart(0, out.rect.y(), split, out.rect.height());
  const QRectF rightPart(split, out.rect.y(), 256 - split, out.rect.height());
  out.percentageRegion = percentLeft ? leftPart : rightPart;
  out.resetRegion = percentLeft ? rightPart : leftPart;
  return out;
}

}  // namespace kd
