#include "live/browsers/records/SafariArchive.h"

#include <cstddef>

namespace kd {
namespace {

struct ArchiveFacts {
  std::string_view title;
  bool acceptsParts;
  // Dial centre from the case's left and top edges, dial diameter, needle length and
  // spindle from the case's left and top edges.
  double dx, dy, diameter, needleLength, sx, sy;
};

// In case order.
constexpr ArchiveFacts kFacts[] = {
    {"Classic", true, 227.045, 210.665, 348.53, 177, 223.86, 208.39},
    {"Army", true, 227.045, 210.21, 345.8, 176, 227.5, 204.75},
    {"GPS", false, 224.315, 252.525, 157.43, 33, 224.77, 252.98},
    {"Water", false, 228.865, 209.3, 347.62, 182, 232.05, 216.58},
    {"Flight", false, 225.225, 215.67, 347.62, 203, 225.225, 214.76},
    {"Earth", true, 227.045, 210.665, 348.53, 177, 223.86, 208.39},
    {"Scout", true, 226.59, 210.665, 289.38, 147, 226.135, 207.48},
};

// Every set's case image fills this rectangle (origin bottom left).
constexpr double kCaseLeft = 29.865;
constexpr double kCaseTop = 30.32 + 451.36;

const ArchiveFacts& facts(SafariArchive archive) { return kFacts[static_cast<std::size_t>(archive)]; }

}  // namespace

std::string_view title(SafariArchive archive) { return facts(archive).title; }
bool acceptsParts(SafariArchive archive) { return facts(archive).acceptsParts; }

QRectF dial(SafariArchive archive) {
  const ArchiveFacts& f = facts(archive);
  const double radius = f.diameter / 2;
  return {kCaseLeft + f.dx - radius, kCaseTop - f.dy - radius, f.diameter, f.diameter};
}

QPointF spindle(SafariArchive archive) {
  const ArchiveFacts& f = facts(archive);
  return {kCaseLeft + f.sx, kCaseTop - f.sy};
}

double needleScale(SafariArchive archive, SafariArchive from) {
  return facts(archive).needleLength / facts(from).needleLength;
}

}  // namespace kd
