// Where the percentage plate, the countdown box and the shared banner go on the 256-unit
// canvas (y up), as pure functions of text sizes, label sizes and position names. Position
// names are read by case-sensitive words: "left", "right", "Top", "Bottom"; "center" on
// the lower-cased name; "Middle" as a prefix.
#pragma once

#include "artwork/records/UsageDisplay.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <string_view>

namespace kd {

// The percentage label on its own plate.
struct PercentagePlate {
  double scale = 1;    // of the text, to fit its maximum width
  QRectF plate;        // rounded with radii 8
  QPointF textOrigin;  // bottom-left of the scaled text's line box
};

// `text` measured at `fontSize` points, placed by the position name `corner`.
PercentagePlate percentagePlate(QSizeF text, double fontSize, std::string_view corner);

// The countdown's box: its content in local units (before scaling) and where it sits.
struct CountdownBox {
  double size = 32;   // S: the countdown size
  double width = 0;   // W
  double height = 0;  // H
  double pieDiameter = 0;
  double gap = 0;    // between pie and text
  double scale = 1;  // k, so the box is at most 180 units wide
  QPointF origin;    // x, y of the scaled box
  QRectF plate;      // its own plate, run out to the canvas edges the position names
};

// The box of a countdown drawn in `mode` (not off) at size S with `text` measured at
// 0.74 × S, at the position name `position`; `banner` runs the plate across the canvas.
CountdownBox countdownBox(CountdownMode mode, double size, QSizeF text, std::string_view position, bool banner);

// Whether the percentage shares one banner with the countdown: the two sit in the same row
// on opposite sides, and the countdown is a banner or both labels and 27 units of padding
// reach 176 units. `percentWidth` is the percentage text's width at `percentSize` points.
bool sharesBanner(const CountdownBox& box, std::string_view position, std::string_view corner, double percentWidth,
                  double percentSize, bool banner);

// The shared banner across the top or bottom row with both labels.
struct SharedBanner {
  QRectF rect;
  double percentScale = 1;    // pk'
  double countdownScale = 1;  // k'
  QPointF percentOrigin;      // bottom-left of the scaled percentage's line box
  QPointF countdownOrigin;    // origin of the scaled countdown content
  QRectF percentageRegion;
  QRectF resetRegion;
};

// `capHeight` and `descender` are the percentage font's, at `percentSize` points.
SharedBanner sharedBanner(const CountdownBox& box, std::string_view position, std::string_view corner,
                          double percentWidth, double percentSize, double capHeight, double descender);

}  // namespace kd
