#include "live/browsers/render/SafariOptics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd::safari {
namespace {

struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 normalize(V3 a) {
  const double length = std::sqrt(dot(a, a));
  return length > 0 ? a * (1 / length) : a;
}
V3 mix(V3 a, V3 b, double t) { return a + (b - a) * t; }
V3 clamp01(V3 a) { return {std::clamp(a.x, 0.0, 1.0), std::clamp(a.y, 0.0, 1.0), std::clamp(a.z, 0.0, 1.0)}; }
double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }
double length(QPointF a) { return std::sqrt(dot(a, a)); }
double mix(double a, double b, double t) { return a + (b - a) * t; }
double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
double lum(V3 c) { return c.x * 0.2126 + c.y * 0.7152 + c.z * 0.0722; }
V3 rgb(const std::array<float, 4>& c) { return {c[0], c[1], c[2]}; }
V3 unpremultiplied(const std::array<float, 4>& c) { return rgb(c) * (1 / std::max<double>(c[3], 0.0001)); }

const V3 kLight = normalize({-0.56, 0.65, 0.74});
const V3 kHalf = normalize(kLight + V3{0, 0, 1});

// Writes the premultiplied pixel at (x, y up) of a 256 image.
void put(QImage& image, int x, int y, V3 colour, double alpha) {
  const double a = std::clamp(alpha, 0.0, 1.0);
  const auto byte = [a](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, a) * 255)); };
  reinterpret_cast<QRgb*>(image.scanLine(kOpticsSide - 1 - y))[x] =
      qRgba(byte(colour.x), byte(colour.y), byte(colour.z), static_cast<int>(std::lround(a * 255)));
}

QImage output() { return QImage(kOpticsSide, kOpticsSide, QImage::Format_ARGB32_Premultiplied); }

}  // namespace

namespace {
// x^n for a whole n by repeated squaring: much cheaper than pow in the per-pixel loops.
double power(double x, unsigned n) {
  double result = 1;
  while (n > 0) {
    if ((n & 1U) != 0) result *= x;
    x *= x;
    n >>= 1U;
  }
  return result;
}
}  // namespace

OpticsInput::OpticsInput(const QImage& image)
    : pixels_(std::size_t{kOpticsSide} * kOpticsSide * 4), alphas_(std::size_t{kOpticsSide} * kOpticsSide) {
  const QImage scaled = image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                            .scaled(kOpticsSide, kOpticsSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  for (int y = 0; y < kOpticsSide; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scaled.constScanLine(kOpticsSide - 1 - y));
    float* out = &pixels_[static_cast<std::size_t>(y) * kOpticsSide * 4];
    for (int x = 0; x < kOpticsSide; ++x) {
      float* texel = out + static_cast<std::ptrdiff_t>(4) * x;
      texel[0] = static_cast<float>(qRed(row[x]) / 255.0);
      texel[1] = static_cast<float>(qGreen(row[x]) / 255.0);
      texel[2] = static_cast<float>(qBlue(row[x]) / 255.0);
      texel[3] = static_cast<float>(qAlpha(row[x]) / 255.0);
      alphas_[static_cast<std::size_t>(y) * kOpticsSide + static_cast<std::size_t>(x)] = texel[3];
    }
  }
}

std::array<float, 4> OpticsInput::texel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kOpticsSide || y >= kOpticsSide) return {0, 0, 0, 0};
  const float* p = &pixels_[(static_cast<std::size_t>(y) * kOpticsSide + static_cast<std::size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

float OpticsInput::alpha(double x, double y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0;
  const double fx = x - 0.5;
  const double fy = y - 0.5;
  if (fx < -1 || fy < -1 || fx > kOpticsSide || fy > kOpticsSide) return 0;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const auto tx = static_cast<float>(fx - x0);
  const auto ty = static_cast<float>(fy - y0);
  const auto at = [this](int px, int py) {
    if (px < 0 || py < 0 || px >= kOpticsSide || py >= kOpticsSide) return 0.0F;
    return alphas_[static_cast<std::size_t>(py) * kOpticsSide + static_cast<std::size_t>(px)];
  };
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return top + (bottom - top) * ty;
}

std::array<float, 4> OpticsInput::sample(double x, double y) const {
  if (!std::isfinite(x) || !std::isfinite(y)) return {0, 0, 0, 0};
  const double fx = x - 0.5;
  const double fy = y - 0.5;
  if (fx < -1 || fy < -1 || fx > kOpticsSide || fy > kOpticsSide) return {0, 0, 0, 0};
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const auto tx = static_cast<float>(fx - x0);
  const auto ty = static_cast<float>(fy - y0);
  const auto a = texel(x0, y0);
  const auto b = texel(x0 + 1, y0);
  const auto c = texel(x0, y0 + 1);
  const auto d = texel(x0 + 1, y0 + 1);
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float top = a[i] + (b[i] - a[i]) * tx;
    const float bottom = c[i] + (d[i] - c[i]) * tx;
    out[i] = top + (bottom - top) * ty;
  }
  return out;
}

QImage bladeKernel(const OpticsInput& art, const BladeArguments& g) {
  QImage image = output();
  const double c = std::cos(g.angle);
  const double s = std::sin(g.angle);
  const auto turn = [c, s](QPointF v) { return QPointF(c * v.x() - s * v.y(), s * v.x() + c * v.y()); };
  const QPointF across(-g.axis.y(), g.axis.x());
  const double crossover = (1 - c) / 2;
  const V3 acrossTurned{turn(across).x(), turn(across).y(), 0};
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      const QPointF p(x + 0.5, y + 0.5);
      const QPointF d = p - g.pivot;
      const double distance = length(d);
      const auto tex = art.sample(p.x(), p.y());
      const double crosswise = dot(d, across);
      const QPointF mirror = p - across * (2 * crosswise);
      const auto other = art.sample(mirror.x(), mirror.y());
      const V3 paint = unpremultiplied(tex);
      const V3 mirrorPaint = unpremultiplied(other);
      const double pair = smoothstep(0.65, 0.95, other[3]) * smoothstep(g.cap, g.cap + 3, distance);
      const double ratio = std::clamp((lum(mirrorPaint) + 0.04) / (lum(paint) + 0.04), 0.24, 3.5);
      const V3 pigment = paint * mix(1, ratio, pair * crossover);

      const QPointF local = across * (0.52 * crosswise / std::sqrt(crosswise * crosswise + g.width * g.width));
      const QPointF n = turn(local);
      const V3 normal = normalize({n.x(), n.y(), 1});
      const V3 rest = normalize({local.x(), local.y(), 1});
      const double diff =
          (0.48 + 0.68 * std::max(dot(normal, kLight), 0.0)) / (0.48 + 0.68 * std::max(dot(rest, kLight), 0.0));
      const double specular = power(std::max(dot(normal, kHalf), 0.0), 28) - power(std::max(dot(rest, kHalf), 0.0), 28);
      V3 lit = clamp01(pigment * (mix(diff, 1, 0.45 * pair) * (1 + 0.42 * std::min(0.0, specular))) +
                       V3{1, 1, 1} * (0.24 * std::max(0.0, specular)));

      const QPointF fixedPoint = g.pivot + turn(d);
      V3 spindle = unpremultiplied(art.sample(fixedPoint.x(), fixedPoint.y()));
      const double inside = g.cap >= 1 ? 1 - smoothstep(std::max(0.0, g.cap - 1), g.cap + 0.1, distance) : 0;
      if (g.juice) {
        const double red = smoothstep(0.08, 0.36, paint.x - std::min(paint.y, paint.z));
        const double enamel = power(std::max(dot(normal, kHalf), 0.0), 8);
        lit = mix(lit, lit * (0.90 + 0.10 * std::max(dot(normal, kLight), 0.0)) + V3{0.16, 0.11, 0.08} * enamel, red);
        const double edge = art.alpha(p.x() - 1.8 * across.x(), p.y() - 1.8 * across.y()) -
                            art.alpha(p.x() + 1.8 * across.x(), p.y() + 1.8 * across.y());
        const double sign = edge > 0 ? 1 : (edge < 0 ? -1 : 0);
        const V3 bevel = normalize({0.64 * acrossTurned.x * sign, 0.64 * acrossTurned.y * sign, 1});
        const double flash = power(std::max(dot(bevel, kHalf), 0.0), 52);
        lit = lit + V3{0.70, 0.67, 0.63} * (flash * std::abs(edge) * (1 - inside));
        const QPointF radial = (fixedPoint - g.pivot) / std::max(g.cap, 1.0);
        const V3 dome = normalize(
            {0.82 * radial.x(), 0.82 * radial.y(), std::sqrt(std::max(0.04, 1 - 0.72 * dot(radial, radial)))});
        const double band = dot(dome - kHalf, normalize({0.8, 0.55, 0}));
        const double strip = std::exp(-90 * band * band);
        spindle = spindle * (0.82 + 0.19 * std::max(dot(dome, kLight), 0.0)) +
                  V3{1, 1, 1} * (0.24 * strip * std::max(dot(dome, kHalf), 0.0));
      }

      const double height = smoothstep(0.04, 0.94, distance / g.reach);
      const QPointF shift = QPointF(1.6 * c - 2.3 * s, -1.6 * s - 2.3 * c) * (0.25 + 1.4 * height);
      const QPointF k = p - shift;
      const double b = 0.55 + 2 * height;
      const double shade = 0.24 * art.alpha(k.x(), k.y()) +
                           0.12 * (art.alpha(k.x() + b, k.y()) + art.alpha(k.x() - b, k.y()) +
                                   art.alpha(k.x(), k.y() + b) + art.alpha(k.x(), k.y() - b)) +
                           0.07 * (art.alpha(k.x() + b, k.y() + b) + art.alpha(k.x() - b, k.y() - b) +
                                   art.alpha(k.x() - b, k.y() + b) + art.alpha(k.x() + b, k.y() - b));
      const double alpha = tex[3];
      put(image, x, y, clamp01(mix(lit, spindle, inside)) * alpha, alpha + (1 - alpha) * shade * 0.49);
    }
  }
  return image;
}

double impact(QPointF q, double age, double strength) {
  const double side = strength > 0 ? 1 : (strength < 0 ? -1 : 0);
  const double radius = length(q - QPointF(side * 0.36, -0.22));
  const double front = radius - 0.92 * age;
  return strength * (age >= 0 ? 1 : 0) * std::exp(-26 * front * front - 1.05 * std::max(0.0, age)) *
         std::sin(27 * front);
}

QImage pondKernel(const OpticsInput& art, const PondArguments& g) {
  QImage image = output();
  const V3 glint = normalize({-0.19, 0.23, 1});
  const V3 tint{g.tint[0], g.tint[1], g.tint[2]};
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      const QPointF p(x + 0.5, y + 0.5);
      const auto plain = art.sample(p.x(), p.y());
      const QPointF q = (p - g.center) / g.radius;
      const double r = length(q);
      const double edge = 1 - smoothstep(0.88, 1, r);
      if (edge <= 0) {
        put(image, x, y, rgb(plain), plain[3]);
        continue;
      }
      const double u = q.x() * 6.4 + q.y() * 3.1 - g.phase;
      const double v = q.x() * -3.1 + q.y() * 8.8 + 2 * g.phase;
      const double wake = 23 * (r - 0.42) - 2 * g.phase;
      const double envelope = std::exp(-5 * std::abs(r - 0.47));
      QPointF slope = QPointF(0.10, 0.05) * std::cos(u) + QPointF(-0.035, 0.09) * std::cos(v) +
                      q / std::max(0.08, r) * (0.10 * envelope * std::cos(wake));
      const double pulse = impact(q, g.impulses[0], g.impulses[2]) + impact(q, g.impulses[1], g.impulses[3]);
      slope = slope * 0.42 + QPointF(q.x() - 0.2, q.y() + 0.25) * (0.48 * pulse);
      const QPointF bedAt = p + slope * (g.radius * 0.21 * edge);
      const auto bed = art.sample(bedAt.x(), bedAt.y());
      const V3 normal = normalize({-slope.x(), -slope.y(), 1});
      const double reflection = power(std::max(dot(normal, glint), 0.0), 85);
      const double focus = 0.045 * (std::sin(u) + std::sin(v)) + 0.08 * envelope * std::sin(wake);
      V3 wet =
          rgb(bed) * (1 + focus) + V3{0.62, 0.88, 1.0} * (0.28 * reflection) + V3{0.45, 0.80, 0.94} * (0.32 * pulse);
      if (g.level >= 0) {
        const double h = std::clamp(g.level, 0.0, 1.0);
        const double rim = mix(0.69, 0.975, h);
        const QPointF vessel(q.x(), (q.y() - mix(-0.17, 0, h)) / mix(0.86, 0.98, h));
        const double lip = length(vessel) - rim + 0.008 * std::sin(g.phase + 4 * q.x()) + 0.012 * pulse;
        const double immersed = 1 - smoothstep(-0.012, 0.012, lip);
        const V3 dry = rgb(plain) * (0.73 + 0.18 * smoothstep(0, 0.24, lip));
        wet = mix(dry, wet * (0.86 - 0.15 * h) + tint * (0.10 + 0.13 * h), immersed);
        wet = wet + V3{0.70, 0.88, 0.94} * (std::exp(-95 * std::abs(lip)) * (0.43 - 0.17 * q.y()));
      }
      put(image, x, y, mix(rgb(plain), wet, edge), mix(plain[3], bed[3], edge));
    }
  }
  return image;
}

std::optional<SafariOptics> SafariOptics::make(const QImage& image) {
  if (image.isNull()) return std::nullopt;
  return SafariOptics(image);
}

std::optional<BladeArguments> SafariOptics::bladeArguments(const SafariCompass& compass, double degrees) {
  const std::optional<SafariArchive> set = compass.needleDonor() ? compass.needleDonor() : compass.archive;
  if (set == SafariArchive::gps) return std::nullopt;
  QPointF axis(0.707, 0.707);
  double cap = compass.needle == SafariCompass::Needle::juice ? 23 : 13;
  if (set) {
    switch (*set) {
      case SafariArchive::army:
        axis = {-0.707, 0.707};
        cap = 9;
        break;
      case SafariArchive::scout:
        axis = {-0.707, 0.707};
        cap = 17;
        break;
      case SafariArchive::classic:
      case SafariArchive::earth:
        axis = {-0.837, 0.547};
        cap = 22;
        break;
      case SafariArchive::water:
        axis = {0.5, 0.866};
        cap = 0;
        break;
      case SafariArchive::flight:
      case SafariArchive::gps:
        axis = {0.707, 0.707};
        cap = 0;
        break;
    }
  }
  BladeArguments arguments{.axis = axis, .angle = degrees * std::numbers::pi / 180};
  if (compass.archive) {
    const double k = needleScale(*compass.archive, set.value_or(*compass.archive));
    arguments.pivot = spindle(*compass.archive) / 2;
    arguments.cap = cap * k * 0.5;
    arguments.width = std::max(k, 0.5);
    arguments.reach = 0.235 * dial(*compass.archive).width();
  } else {
    arguments.pivot = {128, 128};
    arguments.cap = cap * 0.5;
    arguments.width = 1;
    arguments.juice = true;
    arguments.reach = 83.66;
  }
  return arguments;
}

std::optional<QImage> SafariOptics::blade(const SafariCompass& compass, double degrees) const {
  if (!std::isfinite(degrees)) return std::nullopt;
  const auto arguments = bladeArguments(compass, degrees);
  if (!arguments) return std::nullopt;
  return bladeKernel(input_, *arguments);
}

std::optional<QImage> SafariOptics::water(const QRectF& lens, double phase, std::optional<double> level,
                                          const QColor& color, const SafariNeedleMotion::Pose& pose) const {
  if (lens.width() <= 0 || !std::isfinite(phase)) return std::nullopt;
  if (level && !std::isfinite(*level)) level.reset();
  const QColor srgb = color.isValid() ? color.toRgb() : QColor(Qt::cyan);
  return pondKernel(input_, {.center = lens.center() / 2,
                             .radius = lens.width() / 4,
                             .phase = phase,
                             .level = level.value_or(-2),
                             .tint = {srgb.redF(), srgb.greenF(), srgb.blueF()},
                             .impulses = {pose.waves[0], pose.waves[1], pose.strengths[0], pose.strengths[1]}});
}

}  // namespace kd::safari
