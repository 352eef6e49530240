// The sprites the decorations paint (foliage, eye white, barricade, snowflake, bulbs),
// each with a 96 by 96 alpha map so that hit tests never read the image again, and the
// per-app seed and generator that make scattered decorations differ between apps but stay
// the same on every launch.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kd {

struct DecorationMaterial {
  static constexpr int grid = 96;

  QImage image;
  // The sprite stretched onto the grid, one alpha byte per pixel, top row first.
  std::array<std::uint8_t, grid * grid> alpha{};

  // The PNG at `path`; nothing when it is missing or unreadable.
  static std::optional<DecorationMaterial> load(const QString& path);

  // Whether `point` lies on an opaque part of the sprite drawn stretched into `rect`
  // (both y-up). The rectangle's minimum edges belong to it, its maximum edges do not;
  // a point that is not a number is never inside.
  bool contains(QPointF point, const QRectF& rect) const;
};

struct BulbMaterials {
  std::optional<DecorationMaterial> off;
  std::optional<DecorationMaterial> on;
};

// One set of sprites; a member is absent when its file is missing or unreadable.
struct DecorationMaterials {
  // The order of the bulb colours: red, amber, green, blue.
  static constexpr std::array<std::string_view, 4> bulbColours{"red", "amber", "green", "blue"};

  std::optional<DecorationMaterial> ivy, pine, laurels, eye, barricade, snow;
  std::array<BulbMaterials, 4> bulbs;

  // The sprites in `folder` ("ivy.png", "bulb-amber-lit.png", …).
  static DecorationMaterials load(const QString& folder);
  // The program's own sprites, loaded once on first use (safe from any thread) and kept.
  static const DecorationMaterials& shared();
};

// FNV-1a, 32 bits, over the UTF-8 bytes of the bundle identifier.
std::uint32_t appSeed(std::string_view bundleID);

// The 32-bit linear congruential generator the scattered decorations draw from.
class DecorationRandom {
 public:
  explicit DecorationRandom(std::uint32_t seed) : state_(seed) {}
  // Steps once and returns the new state.
  std::uint32_t step() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_;
  }
  // The next value in 0 … 1 with 1 excluded (state / 2³²).
  double nextHalfOpen() { return step() / 4294967296.0; }
  // The next value in 0 … 1 with 1 reachable (state / (2³² − 1)).
  double nextClosed() { return step() / 4294967295.0; }
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};

}  // namespace kd
