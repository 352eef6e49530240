// The artwork sets of the Safari compass held in the application's resources, with
// the fixed places of their dials, needles and spindles on the 512-unit canvas
// (origin bottom left).
#pragma once

#include "json/EnumCases.h"

#include <QPointF>
#include <QRectF>

#include <span>
#include <string_view>

namespace kd {

enum class SafariArchive { classic, army, gps, water, flight, earth, scout };
constexpr EnumCase<SafariArchive> kSafariArchiveCases[] = {
    {SafariArchive::classic, "classic"}, {SafariArchive::army, "army"},     {SafariArchive::gps, "gps"},
    {SafariArchive::water, "water"},     {SafariArchive::flight, "flight"}, {SafariArchive::earth, "earth"},
    {SafariArchive::scout, "scout"},
};
constexpr std::span<const EnumCase<SafariArchive>> enumCases(SafariArchive) { return kSafariArchiveCases; }

// The name shown to the user ("Classic", "GPS", …).
std::string_view title(SafariArchive archive);
// Whether the set may borrow a dial or needle from another set, and lend its own.
bool acceptsParts(SafariArchive archive);
// The dial's square on the canvas.
QRectF dial(SafariArchive archive);
// The needle's pivot on the canvas.
QPointF spindle(SafariArchive archive);
// The factor by which a needle borrowed from `from` is scaled to fit `archive`.
double needleScale(SafariArchive archive, SafariArchive from);

}  // namespace kd
