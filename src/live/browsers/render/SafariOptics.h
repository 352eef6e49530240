// The Safari compass's light, on the CPU: `blade` relights the needle as a bevelled blade
// under a fixed window light for the angle it will be drawn at, with the shadow it casts;
// `pond` turns a Water plate into a bowl of moving water with ripples, a liquid level and
// a meniscus. Both work on 256 × 256 premultiplied pixels, y up, sampled bilinearly at
// pixel centres with transparency outside.
#pragma once

#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/records/SafariNeedleMotion.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace kd::safari {

constexpr int kOpticsSide = 256;

// The input of a kernel: premultiplied RGBA in 0…1, rows bottom first, kept inside a
// transparent border so that a sample reads its four texels with no bounds checks.
class OpticsInput {
 public:
  // Requires: any non-null image; it is scaled to 256 × 256.
  explicit OpticsInput(const QImage& image);
  // Bilinear at a point in pixels (y up); transparent outside.
  std::array<float, 4> sample(float x, float y) const;
  // The alpha alone, from its own plane: most samples of the kernels read only it.
  float alpha(float x, float y) const;
  // The 256 × 256 premultiplied picture the planes were read from, top row first.
  const QImage& image() const { return image_; }

 private:
  // The planes keep one transparent texel around the picture and one more on the far
  // sides, so a sample anywhere from −1 to 256 reads its four texels without checks.
  static constexpr int kStride = kOpticsSide + 3;
  static std::size_t texelIndex(int x, int y) {
    return static_cast<std::size_t>(y + 1) * kStride + static_cast<std::size_t>(x + 1);
  }
  QImage image_;
  std::vector<float> pixels_;
  std::vector<float> alphas_;
};

// Inline: the kernels take tens of samples a pixel.
inline float OpticsInput::alpha(float x, float y) const {
  const float fx = x - 0.5F;
  const float fy = y - 0.5F;
  if (!(fx >= -1 && fy >= -1 && fx <= kOpticsSide && fy <= kOpticsSide)) return 0;  // NaN too
  // Both are at least −1 here, so truncating one more gives the floor.
  const int x0 = static_cast<int>(fx + 1) - 1;
  const int y0 = static_cast<int>(fy + 1) - 1;
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const float* p = &alphas_[texelIndex(x0, y0)];
  const float top = p[0] + (p[1] - p[0]) * tx;
  const float bottom = p[kStride] + (p[kStride + 1] - p[kStride]) * tx;
  return top + (bottom - top) * ty;
}

inline std::array<float, 4> OpticsInput::sample(float x, float y) const {
  const float fx = x - 0.5F;
  const float fy = y - 0.5F;
  if (!(fx >= -1 && fy >= -1 && fx <= kOpticsSide && fy <= kOpticsSide)) return {0, 0, 0, 0};
  // Both are at least −1 here, so truncating one more gives the floor.
  const int x0 = static_cast<int>(fx + 1) - 1;
  const int y0 = static_cast<int>(fy + 1) - 1;
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const float* a = &pixels_[texelIndex(x0, y0) * 4];
  const float* c = a + static_cast<std::ptrdiff_t>(kStride) * 4;
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float top = a[i] + (a[i + 4] - a[i]) * tx;
    const float bottom = c[i] + (c[i + 4] - c[i]) * tx;
    out[i] = top + (bottom - top) * ty;
  }
  return out;
}

struct BladeArguments {
  QPointF pivot;
  QPointF axis;      // unit vector along the needle at rest
  double angle = 0;  // radians
  double cap = 0;
  double width = 1;
  bool juice = false;
  double reach = 1;
};

struct PondArguments {
  QPointF center;
  double radius = 1;
  double phase = 0;
  double level = -2;  // below 0: no liquid level
  std::array<double, 3> tint{0, 1, 1};
  std::array<double, 4> impulses{-1, -1, 0, 0};  // two ages, then two strengths
};

// What the kernels can work out once for an input and the arguments that do not move with
// time (the needle's geometry; the lens), for only the pixels they can change.
struct BladeField;
struct PondField;
std::shared_ptr<const BladeField> bladeField(const OpticsInput& art, const BladeArguments& arguments);
std::shared_ptr<const PondField> pondField(const OpticsInput& art, QPointF center, double radius);

// The kernels, writing a 256 × 256 premultiplied ARGB32 image.
QImage bladeKernel(const OpticsInput& art, const BladeField& field, double angle);
QImage pondKernel(const OpticsInput& art, const PondField& field, const PondArguments& arguments);
QImage bladeKernel(const OpticsInput& art, const BladeArguments& arguments);
QImage pondKernel(const OpticsInput& art, const PondArguments& arguments);
// The ripple of one needle start or stop at `q` in lens units.
double impact(QPointF q, double age, double strength);

class SafariOptics {
 public:
  // None for a null image.
  static std::optional<SafariOptics> make(const QImage& image);

  // The needle lit for `degrees`, still at rest, carrying its shadow; none for a GPS needle.
  std::optional<QImage> blade(const SafariCompass& compass, double degrees) const;
  // The plate as water in the dial `lens` (512-canvas units); `level` 0…1 or none.
  std::optional<QImage> water(const QRectF& lens, double phase, std::optional<double> level,
                              const QColor& color = Qt::cyan, const SafariNeedleMotion::Pose& pose = {}) const;
  // The arguments `blade` uses for a compass, or none for a GPS needle.
  static std::optional<BladeArguments> bladeArguments(const SafariCompass& compass, double degrees);

 private:
  // The fields of the last needle and lens, shared by copies, which read the same input.
  struct Fields;
  explicit SafariOptics(const QImage& image);
  std::shared_ptr<const OpticsInput> input_;
  std::shared_ptr<Fields> fields_;
};

}  // namespace kd::safari
