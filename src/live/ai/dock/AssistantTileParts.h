// What the AI tiles need besides the presenter services: the detector that tells whether
// an application answers, the thinking-strip renderer, the usage readers, the motion
// sensor's clients and the compositor. Made once by the composition, or by a test with
// scripted parts; it must outlive every tile.
#pragma once

#include "artwork/compositor/Compositor.h"
#include "artwork/compositor/WeeklyCountdown.h"
#include "live/ai/product/ActivityQuestion.h"
#include "live/ai/product/Product.h"
#include "live/ai/records/UsageAnswer.h"
#include "live/ai/strip/ThinkingStrip.h"
#include "records/Style.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace kd {

class ProductOriginals;
class SensorClients;
class UsageDashboards;

// The thinking strip of `base` under `style` for `used` percent, drawing the animation
// when `thinking`, with the water tilted by `waterTilt` and `countdown` drawn, in cells of
// `surfaceSide` pixels; none when none can be made or when `stop` is requested, which
// it heeds before each frame. Worked out away from the main thread, so it must be callable
// from any thread and touch nothing of a tile.
using RenderStrip = std::function<std::optional<ThinkingStrip>(
    const QImage& base, const Style& style, std::optional<double> used, bool thinking, std::optional<Product> product,
    double waterTilt, const std::optional<WeeklyCountdown>& countdown, int surfaceSide, const std::stop_token& stop)>;
// The chat product's usage for the account `accountID`, read from its tool of `app`.
using CodexReading = std::function<void(const QUrl& app, const std::string& accountID, UsageDone done)>;
using Compose = std::function<QImage(const QImage& base, const Style& style, std::optional<double> used,
                                     const ArtworkOptions& options)>;

struct AssistantTileParts {
  DetectActivity detect;
  RenderStrip renderStrip;
  CodexReading codexReading;
  UsageDashboards& dashboards;
  // The products' own icons, under the styles and in the live finish's records.
  const ProductOriginals& originals;
  SensorClients& sensor;
  // The last roll of the motion sensor; NaN without a recent report.
  std::function<double()> roll;
  // The compositor; artwork() unless a test counts its calls.
  Compose compose = [](const QImage& base, const Style& style, std::optional<double> used,
                       const ArtworkOptions& options) { return artwork(base, style, used, options); };
  // The wall clock, for the readings' times; the presenter services' clock paces the rest.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
  // The current Command-Tab gesture's number; unset: the overlay clock's.
  std::function<std::uint64_t()> opening;
  // Seconds between the end of one pass and the start of the next.
  double pause = 0.35;
};

}  // namespace kd
