/*
 * Lights the needle and ripples the water bowl pixel by pixel on the CPU. Both effects have two
 * stages: a field function walks the art once and keeps what does not change between frames, and a
 * kernel combines that with the current angle, or with the phase, level and ripples. SafariOptics
 * holds the latest field of each kind behind a mutex, replaces it when the geometry differs, and
 * runs the kernel outside the lock. Coordinates are y up, while image rows run from the top, so
 * rows are flipped where art is read in and pixels are written.
 */
#include "live/browsers/render/SafariOptics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>

namespace kd::safari {
namespace {

// Double precision for directions and the set-up arithmetic; most of the colour work per pixel
// uses the float Rgb further down.
struct V3 {
  double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 normalize(V3 a) {
  const double length = std::sqrt(dot(a, a));
  // A zero vector comes back unchanged instead of being divided by its length.
  return length > 0 ? a * (1 / length) : a;
}
double dot(QPointF a, QPointF b) { return a.x() * b.x() + a.y() * b.y(); }
double length(QPointF a) { return std::sqrt(dot(a, a)); }
// The two edges must differ, or the division fails. Halfway between them the result is 0.5, and it
// is flat at both ends.
double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
// The Rec. 709 luminance weights, applied to the stored channel values without linearising them.
double lum(V3 c) { return c.x * 0.2126 + c.y * 0.7152 + c.z * 0.0722; }
V3 rgb(const std::array<float, 4>& c) { return {c[0], c[1], c[2]}; }
// The floor on alpha avoids a division by zero; transparent black stays black.
V3 unpremultiplied(const std::array<float, 4>& c) { return rgb(c) * (1 / std::max<double>(c[3], 0.0001)); }

// The light comes from the upper left and from in front of the picture, as y points up and z
// toward the viewer.
const V3 kLight = normalize({-0.56, 0.65, 0.74});
// The half vector between the light and a viewer looking straight on; highlights are strongest
// where a normal points along it.
const V3 kHalf = normalize(kLight + V3{0, 0, 1});

// The pixels start out undefined, so a caller must fill the image before writing just a part of
// it.
QImage output() { return QImage(kOpticsSide, kOpticsSide, QImage::Format_ARGB32_Premultiplied); }

}  // namespace

namespace {
// x^n for a whole n by repeated squaring: much cheaper than pow in the per-pixel loops.
template <typename T>
T power(T x, unsigned n) {
  // For n = 28 the loop runs five times and multiplies x^4, x^8 and x^16; n = 0 gives 1.
  T result = 1;
  while (n > 0) {
    if ((n & 1U) != 0) result *= x;
    x *= x;
    n >>= 1U;
  }
  return result;
}

float smoothstepF(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0F, 1.0F);
  return t * t * (3 - 2 * t);
}

struct Rgb {
  float r, g, b;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb clamp01(Rgb a) { return {std::clamp(a.r, 0.0F, 1.0F), std::clamp(a.g, 0.0F, 1.0F), std::clamp(a.b, 0.0F, 1.0F)}; }
Rgb unpremultipliedF(const std::array<float, 4>& c) {
  const float k = 1 / std::max(c[3], 0.0001F);
  return {c[0] * k, c[1] * k, c[2] * k};
}

// The premultiplied pixel of channels in 0…1; `colour` is limited to the alpha.
[[gnu::always_inline]] inline QRgb pixelOf(Rgb colour, float alpha) {
  const float a = std::clamp(alpha, 0.0F, 1.0F);
  // Never negative, so adding a half and truncating rounds, without a call per channel.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  const auto byte = [](float v) { return static_cast<int>(v * 255 + 0.5F); };
  // With an alpha of 0.5 a red of 0.8 is cut to 0.5 and stored as 128.
  return qRgba(byte(std::clamp(colour.r, 0.0F, a)), byte(std::clamp(colour.g, 0.0F, a)),
               byte(std::clamp(colour.b, 0.0F, a)), byte(a));
}

// bits() first detaches the image from any other that shares its data. Rows of 32-bit pixels need
// no padding, so the whole image can be indexed as one array through offsetOf.
QRgb* pixels(QImage& image) { return reinterpret_cast<QRgb*>(image.bits()); }

// The output offset (top row first) of the pixel at (x, y up).
std::int32_t offsetOf(int x, int y) { return (kOpticsSide - 1 - y) * kOpticsSide + x; }

// The pixels within `reach` (a square) of any pixel with some alpha: the only ones a blade
// and its shadow can reach.
std::vector<std::uint8_t> nearArt(const OpticsInput& art, int reach) {
  // Spreads the art in two passes, first along rows and then along columns, which together cover a
  // square at a cost that does not grow with the square of the reach.
  const auto side = static_cast<std::size_t>(kOpticsSide);
  std::vector<std::uint8_t> rows(side * side);
  for (int y = 0; y < kOpticsSide; ++y) {
    // Just far enough back that column 0 is not marked without art.
    int last = -reach - 1;
    for (int x = 0; x < kOpticsSide + reach; ++x) {
      if (x < kOpticsSide && art.alpha(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F) > 0) last = x;
      // The column decided here lies `reach` behind the scan, so `last` already knows about art on
      // both of its sides. With a reach of 9, art at column 20 alone marks columns 11 to 29.
      if (x - reach >= 0 && x - reach - last <= reach && x - reach < kOpticsSide) {
        rows[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x - reach)] = 1;
      }
    }
  }
  std::vector<std::uint8_t> near(side * side);
  for (int x = 0; x < kOpticsSide; ++x) {
    // The same scan up each column, now over the marks of the first pass, adds the vertical reach.
    int last = -reach - 1;
    for (int y = 0; y < kOpticsSide + reach; ++y) {
      if (y < kOpticsSide && rows[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)] != 0) last = y;
      if (y - reach >= 0 && y - reach - last <= reach && y - reach < kOpticsSide) {
        near[static_cast<std::size_t>(y - reach) * side + static_cast<std::size_t>(x)] = 1;
      }
    }
  }
  return near;
}
}  // namespace

// Brings the art to the working size and unpacks it into floats of 0…1 that are still
// premultiplied.
OpticsInput::OpticsInput(const QImage& image)
    : image_(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                 .scaled(kOpticsSide, kOpticsSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
      pixels_(std::size_t{OpticsInput::kStride} * OpticsInput::kStride * 4),
      alphas_(std::size_t{OpticsInput::kStride} * OpticsInput::kStride) {
  for (int y = 0; y < kOpticsSide; ++y) {
    // Image rows run from the top, so row y counted from the bottom is read from the other end.
    const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(kOpticsSide - 1 - y));
    for (int x = 0; x < kOpticsSide; ++x) {
      float* texel = &pixels_[OpticsInput::texelIndex(x, y) * 4];
      texel[0] = static_cast<float>(qRed(row[x]) / 255.0);
      texel[1] = static_cast<float>(qGreen(row[x]) / 255.0);
      texel[2] = static_cast<float>(qBlue(row[x]) / 255.0);
      texel[3] = static_cast<float>(qAlpha(row[x]) / 255.0);
      // Alpha is also kept in an array of its own, beside the four-channel texels.
      alphas_[OpticsInput::texelIndex(x, y)] = texel[3];
    }
  }
}

// What `blade` keeps of a pixel it can change: all but what turns with the needle.
struct BladePixel {
  std::int32_t offset;
  float x, y;        // centre, y up
  float alpha;       // of the art there
  Rgb paint;         // unpremultiplied
  float pair;        // how much the mirrored half takes part
  float pairRatio;   // (ratio − 1) · pair: the pigment's swing at a half turn
  float bend;        // the normal's slope across the blade
  float normalZ;     // 1 / √(bend² + 1): the normal's height
  float restLight;   // 1 / the diffuse light at rest
  float restGloss;   // the specular light at rest
  float dx, dy;      // from the pivot
  float inside;      // of the spindle cap
  float red, edge;   // the juice needle's enamel and its bevel's edge
  float lift, blur;  // of the shadow
};

// The arguments are kept with the pixels so that a later call can tell whether the field still
// fits. The angle among them plays no part in that, as the pixels do not depend on it.
struct BladeField {
  BladeArguments arguments;
  std::vector<BladePixel> pixels;
};

// Works out, for each pixel that the blade or its shadow can reach, everything that holds at any
// angle. Pixels without art are kept too, since the shadow falls there.
std::shared_ptr<const BladeField> bladeField(const OpticsInput& art, const BladeArguments& g) {
  auto field = std::make_shared<BladeField>();
  field->arguments = g;
  // The axis turned a quarter counter-clockwise; it serves as a unit vector, so the axis must have
  // length 1.
  const QPointF across(-g.axis.y(), g.axis.x());
  // A shadow sample lies at most |(1.6, 2.3)| · 1.65 + 2.55 ≈ 7.2 px away on each axis, and
  // reads texels one further.
  constexpr int kShadowReach = 9;
  const std::vector<std::uint8_t> near = nearArt(art, kShadowReach);
  field->pixels.reserve(static_cast<std::size_t>(std::count(near.begin(), near.end(), 1)));
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      if (near[static_cast<std::size_t>(y) * kOpticsSide + static_cast<std::size_t>(x)] == 0) continue;
      const QPointF p(x + 0.5, y + 0.5);
      const QPointF d = p - g.pivot;
      const double distance = length(d);
      const auto fx = static_cast<float>(p.x());
      const auto fy = static_cast<float>(p.y());
      BladePixel out{.offset = offsetOf(x, y), .x = fx, .y = fy};
      const auto tex = art.sample(fx, fy);
      out.alpha = tex[3];
      out.dx = static_cast<float>(d.x());
      out.dy = static_cast<float>(d.y());
      // Treats the needle as rising from the pivot to its tip, so the shadow moves away and
      // softens outward. At half the reach this is about 0.52, giving a lift of 0.97 and a blur of
      // 1.58.
      const double height = smoothstep(0.04, 0.94, distance / g.reach);
      out.lift = static_cast<float>(0.25 + 1.4 * height);
      out.blur = static_cast<float>(0.55 + 2 * height);
      if (out.alpha > 0) {
        const double crosswise = dot(d, across);
        // Taking away twice the crosswise part reflects the pixel over the blade's long axis, onto
        // the other half of the needle.
        const QPointF mirror = p - across * (2 * crosswise);
        const auto other = art.sample(static_cast<float>(mirror.x()), static_cast<float>(mirror.y()));
        out.paint = unpremultipliedF(tex);
        const V3 paint{out.paint.r, out.paint.g, out.paint.b};
        // The other half counts where it is nearly opaque, and only outside the cap, fading in
        // over 3 pixels.
        const double pair = smoothstep(0.65, 0.95, other[3]) * smoothstep(g.cap, g.cap + 3, distance);
        // How much brighter the other half is. A luminance of 0.2 here against 0.6 there gives
        // 0.64 / 0.24 ≈ 2.67. The added 0.04 keeps black paint from dividing by zero, and the
        // limits stop extreme swings.
        const double ratio = std::clamp((lum(unpremultiplied(other)) + 0.04) / (lum(paint) + 0.04), 0.24, 3.5);
        out.pair = static_cast<float>(pair);
        out.pairRatio = static_cast<float>((ratio - 1) * pair);
        // The surface is flat on the axis and slopes more toward both edges, approaching 0.52; at
        // a crosswise distance equal to the width it is 0.37.
        const double bend = 0.52 * crosswise / std::sqrt(crosswise * crosswise + g.width * g.width);
        const QPointF local = across * bend;
        const V3 rest = normalize({local.x(), local.y(), 1});
        out.bend = static_cast<float>(bend);
        out.normalZ = static_cast<float>(1 / std::sqrt(bend * bend + 1));
        // Dividing by the light at rest makes the shading 1 at angle 0, so the art's own painted
        // shading is not lit a second time. The divisor is at least 0.48.
        out.restLight = static_cast<float>(1 / (0.48 + 0.68 * std::max(dot(rest, kLight), 0.0)));
        out.restGloss = static_cast<float>(power(std::max(dot(rest, kHalf), 0.0), 28));
        // 1 in the middle of the cap, falling to 0 at its edge. A cap under 1 pixel counts as no
        // spindle.
        out.inside =
            static_cast<float>(g.cap >= 1 ? 1 - smoothstep(std::max(0.0, g.cap - 1), g.cap + 0.1, distance) : 0);
        if (g.juice) {
          // Red is measured against the smaller of green and blue: grey gives 0, and (0.8, 0.1,
          // 0.1), with a difference of 0.7, gives 1.
          out.red = static_cast<float>(smoothstep(0.08, 0.36, paint.x - std::min(paint.y, paint.z)));
          const auto ax = static_cast<float>(1.8 * across.x());
          const auto ay = static_cast<float>(1.8 * across.y());
          // The difference in alpha across 3.6 pixels: near 0 inside the blade, positive along the
          // edge that `across` points to and negative along the opposite one.
          out.edge = art.alpha(fx - ax, fy - ay) - art.alpha(fx + ax, fy + ay);
        }
      }
      field->pixels.push_back(out);
    }
  }
  return field;
}

// Lights the needle as if it were turned by `angle` but leaves it in its rest position; whoever
// draws the picture turns it. The normals are therefore turned forward here, while the shadow's
// offset is turned back.
QImage bladeKernel(const OpticsInput& art, const BladeField& field, double angle) {
  QImage image = output();
  image.fill(Qt::transparent);
  QRgb* out = pixels(image);
  const BladeArguments& g = field.arguments;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const auto turn = [c, s](QPointF v) { return QPointF(c * v.x() - s * v.y(), s * v.x() + c * v.y()); };
  const QPointF across(-g.axis.y(), g.axis.x());
  const QPointF acrossTurned = turn(across);
  // 0 at rest, 0.5 at a quarter turn and 1 at a half turn, when a fully paired pixel takes on the
  // brightness of its mirrored half.
  const auto crossover = static_cast<float>((1 - c) / 2);
  // A normal (bend · acrossTurned, 1) · normalZ meets the light and the half vector in
  // these, times normalZ.
  const auto lightAcross = static_cast<float>(acrossTurned.x() * kLight.x + acrossTurned.y() * kLight.y);
  const auto lightUp = static_cast<float>(kLight.z);
  const auto halfAcross = static_cast<float>(acrossTurned.x() * kHalf.x + acrossTurned.y() * kHalf.y);
  const auto halfUp = static_cast<float>(kHalf.z);
  // The bevel's flash takes one value per side of the blade.
  std::array<float, 3> flash{};
  // The three entries stand for the signs −1, 0 and 1; the middle one is a flat normal.
  for (std::size_t k = 0; k < flash.size(); ++k) {
    const double sign = static_cast<double>(k) - 1;
    const V3 bevel = normalize({0.64 * acrossTurned.x() * sign, 0.64 * acrossTurned.y() * sign, 1});
    flash[k] = static_cast<float>(power(std::max(dot(bevel, kHalf), 0.0), 52));
  }
  // The offset (1.6, −2.3) turned by minus the angle. Once the picture is turned, the shadow falls
  // to the lower right at any angle.
  const auto shiftX = static_cast<float>(1.6 * c - 2.3 * s);
  const auto shiftY = static_cast<float>(-1.6 * s - 2.3 * c);
  const auto cf = static_cast<float>(c);
  const auto sf = static_cast<float>(s);
  const auto pivotX = static_cast<float>(g.pivot.x());
  const auto pivotY = static_cast<float>(g.pivot.y());
  // At least 1, because the juice spindle below divides by it.
  const float cap = std::max(static_cast<float>(g.cap), 1.0F);
  for (const BladePixel& p : field.pixels) {
    Rgb colour{0, 0, 0};
    if (p.alpha > 0) {
      const Rgb pigment = p.paint * (1 + p.pairRatio * crossover);
      const float light = p.normalZ * (p.bend * lightAcross + lightUp);
      const float half = std::max(p.normalZ * (p.bend * halfAcross + halfUp), 0.0F);
      // Exactly the rest value gives 1, so at angle 0 the pigment passes through unchanged.
      const float diff = (0.48F + 0.68F * std::max(light, 0.0F)) * p.restLight;
      const float specular = power(half, 28) - p.restGloss;
      // Paired pixels follow the diffuse light less, as the swap of pigment already changes their
      // brightness: a diffuse value of 0.8 with a full pair becomes 0.89.
      const float shading = diff + (1 - diff) * (0.45F * p.pair);
      // Measured against the gloss at rest, a loss of highlight darkens the pigment and a gain
      // adds white.
      Rgb lit = clamp01(pigment * (shading * (1 + 0.42F * std::min(0.0F, specular))) +
                        Rgb{1, 1, 1} * (0.24F * std::max(0.0F, specular)));
      if (g.juice) {
        const float enamel = power(half, 8);
        lit = mix(lit, lit * (0.90F + 0.10F * std::max(light, 0.0F)) + Rgb{0.16F, 0.11F, 0.08F} * enamel, p.red);
        // Maps the sign of the edge to the matching entry of the flash table.
        const int side = p.edge > 0 ? 2 : (p.edge < 0 ? 0 : 1);
        lit = lit +
              Rgb{0.70F, 0.67F, 0.63F} * (flash[static_cast<std::size_t>(side)] * std::abs(p.edge) * (1 - p.inside));
      }
      colour = lit;
      if (p.inside > 0) {
        // The spindle stays put while the needle turns: read it where it rests.
        const float turnedX = cf * p.dx - sf * p.dy;
        const float turnedY = sf * p.dx + cf * p.dy;
        // A pixel at offset d ends up at the turned offset once the picture is turned, so reading
        // the art there cancels the turn.
        Rgb spindle = unpremultipliedF(art.sample(pivotX + turnedX, pivotY + turnedY));
        if (g.juice) {
          const QPointF radial(turnedX / cap, turnedY / cap);
          // Stands in for the normal of a domed cap; the floor under the root keeps the height
          // above zero beyond the rim.
          const V3 dome = normalize(
              {0.82 * radial.x(), 0.82 * radial.y(), std::sqrt(std::max(0.04, 1 - 0.72 * dot(radial, radial)))});
          const double band = dot(dome - kHalf, normalize({0.8, 0.55, 0}));
          // A soft stripe of light, 1 where the band is 0 and about 0.41 at a distance of 0.1.
          const double strip = std::exp(-90 * band * band);
          spindle = spindle * static_cast<float>(0.82 + 0.19 * std::max(dot(dome, kLight), 0.0)) +
                    Rgb{1, 1, 1} * static_cast<float>(0.24 * strip * std::max(dot(dome, kHalf), 0.0));
        }
        colour = mix(lit, spindle, p.inside);
      }
    }
    float shade = 0;
    if (p.alpha < 1) {
      const float kx = p.x - shiftX * p.lift;
      const float ky = p.y - shiftY * p.lift;
      const float b = p.blur;
      // A 3 × 3 blur whose weights, 0.24 + 4 · 0.12 + 4 · 0.07, sum to 1, so full cover gives a
      // shade of 1. Opaque pixels skip it, as they would hide the shadow.
      shade = 0.24F * art.alpha(kx, ky) +
              0.12F * (art.alpha(kx + b, ky) + art.alpha(kx - b, ky) + art.alpha(kx, ky + b) + art.alpha(kx, ky - b)) +
              0.07F * (art.alpha(kx + b, ky + b) + art.alpha(kx - b, ky - b) + art.alpha(kx - b, ky + b) +
                       art.alpha(kx + b, ky - b));
    }
    // The shadow is black, so it adds to alpha and not to the premultiplied colour. Without art
    // and under full shade the pixel gets an alpha of 0.49.
    out[p.offset] = pixelOf(clamp01(colour) * p.alpha, p.alpha + (1 - p.alpha) * shade * 0.49F);
  }
  return image;
}

// Does both stages for a single picture and keeps no field for the next one.
QImage bladeKernel(const OpticsInput& art, const BladeArguments& arguments) {
  return bladeKernel(art, *bladeField(art, arguments), arguments.angle);
}

// A ring that spreads at 0.92 lens radii per unit of age, from the right for a positive strength
// and from the left for a negative one, and fades as it goes. Zero strength or a negative age
// gives 0. Ripple below evaluates the same wave from kept values.
double impact(QPointF q, double age, double strength) {
  const double side = strength > 0 ? 1 : (strength < 0 ? -1 : 0);
  const double radius = length(q - QPointF(side * 0.36, -0.22));
  const double front = radius - 0.92 * age;
  return strength * (age >= 0 ? 1 : 0) * std::exp(-26 * front * front - 1.05 * std::max(0.0, age)) *
         std::sin(27 * front);
}

// What `pond` keeps of a pixel inside the lens: all but what moves with the phase, the
// ripples and the level. The waves' angles are kept as sines and cosines, which the phase
// only turns.
struct PondPixel {
  std::int32_t offset;
  float x, y;  // centre, y up
  float qx, qy;
  float edge;
  float cosU, sinU, cosV, sinV, cosWake, sinWake;  // at phase 0
  float envelope;
  float radialX, radialY;     // the wake's slope before its cosine
  float fromRight, fromLeft;  // distances from where a start and a stop ring out
  // The ring's wave there is sin(27 (distance − front)): these turn it by the front.
  float sineRight, cosineRight, sineLeft, cosineLeft;
  float cosLip, sinLip;        // of the meniscus's wobble at phase 0
  std::array<float, 4> plain;  // the art there
};

// The centre and radius are what a later call compares to see whether the pixels still fit its
// lens.
struct PondField {
  QPointF center;
  double radius = 1;
  std::vector<PondPixel> pixels;
};

// Keeps the pixels inside the lens with positions in lens radii, so the waves have the same form
// at any size.
std::shared_ptr<const PondField> pondField(const OpticsInput& art, QPointF center, double radius) {
  auto field = std::make_shared<PondField>();
  field->center = center;
  field->radius = radius;
  for (int y = 0; y < kOpticsSide; ++y) {
    for (int x = 0; x < kOpticsSide; ++x) {
      const QPointF p(x + 0.5, y + 0.5);
      const QPointF q = (p - center) / radius;
      const double r = length(q);
      // Full strength up to 0.88 of the radius and 0 at the rim, so the water runs into the
      // surrounding art without a seam.
      const double edge = 1 - smoothstep(0.88, 1, r);
      // Written as a negation so that a value that is not a number is left out as well.
      if (!(edge > 0)) continue;
      const double u = q.x() * 6.4 + q.y() * 3.1;
      const double v = q.x() * -3.1 + q.y() * 8.8;
      const double wake = 23 * (r - 0.42);
      // 1 on a circle at 0.47 of the radius and down to 0.37 at 0.2 to either side of it.
      const double envelope = std::exp(-5 * std::abs(r - 0.47));
      // The lower limit avoids dividing by zero at the lens's centre.
      const QPointF radial = q / std::max(0.08, r) * (0.10 * envelope);
      const auto f = [](double value) { return static_cast<float>(value); };
      field->pixels.push_back({.offset = offsetOf(x, y),
                               .x = f(p.x()),
                               .y = f(p.y()),
                               .qx = f(q.x()),
                               .qy = f(q.y()),
                               .edge = f(edge),
                               .cosU = f(std::cos(u)),
                               .sinU = f(std::sin(u)),
                               .cosV = f(std::cos(v)),
                               .sinV = f(std::sin(v)),
                               .cosWake = f(std::cos(wake)),
                               .sinWake = f(std::sin(wake)),
                               .envelope = f(envelope),
                               .radialX = f(radial.x()),
                               .radialY = f(radial.y()),
                               .fromRight = f(length(q - QPointF(0.36, -0.22))),
                               .fromLeft = f(length(q - QPointF(-0.36, -0.22))),
                               .sineRight = f(std::sin(27 * length(q - QPointF(0.36, -0.22)))),
                               .cosineRight = f(std::cos(27 * length(q - QPointF(0.36, -0.22)))),
                               .sineLeft = f(std::sin(27 * length(q - QPointF(-0.36, -0.22)))),
                               .cosineLeft = f(std::cos(27 * length(q - QPointF(-0.36, -0.22)))),
                               .cosLip = f(std::cos(4 * q.x())),
                               .sinLip = f(std::sin(4 * q.x())),
                               .plain = art.sample(f(p.x()), f(p.y()))});
    }
  }
  return field;
}

namespace {
// One ripple of `impact`, for a pixel whose distances from the two sides are kept.
struct Ripple {
  bool live = false;
  float front0 = 0;            // 0.92 · age
  float fade = 0;              // strength · e^(−1.05 age)
  float sine = 0, cosine = 0;  // of 27 · front0
  bool right = true;

  Ripple(double age, double strength) {
    // A ripple that has not begun, has no strength or is not a number stays dead, and at() then
    // returns 0. An infinite age gets past this test, but its exponent is infinite too and at()
    // still returns 0.
    if (!(age >= 0) || strength == 0 || !std::isfinite(strength)) return;
    live = true;
    front0 = static_cast<float>(0.92 * age);
    fade = static_cast<float>(strength * std::exp(-1.05 * age));
    sine = static_cast<float>(std::sin(27 * 0.92 * age));
    cosine = static_cast<float>(std::cos(27 * 0.92 * age));
    right = strength > 0;
  }
  float at(const PondPixel& p) const {
    // The signed distance to the ring: positive ahead of it, negative where it has already passed.
    if (!live) return 0;
    const float front = (right ? p.fromRight : p.fromLeft) - front0;
    const float exponent = 26 * front * front;
    // Past e^−40 the ring adds nothing a byte can show.
    if (exponent > 40) return 0;
    // sin(a − b) from the pixel's sine and cosine of a and the ring's of b.
    const float wave = right ? p.sineRight * cosine - p.cosineRight * sine : p.sineLeft * cosine - p.cosineLeft * sine;
    return fade * std::exp(-exponent) * wave;
  }
};
}  // namespace

// Bends, tints and lights the water inside the lens. It starts from a copy of the art, so pixels
// outside the field stay as they are.
QImage pondKernel(const OpticsInput& art, const PondField& field, const PondArguments& g) {
  QImage image = art.image().copy();
  QRgb* out = pixels(image);
  const V3 glint = normalize({-0.19, 0.23, 1});
  const auto glintX = static_cast<float>(glint.x);
  const auto glintY = static_cast<float>(glint.y);
  const auto glintZ = static_cast<float>(glint.z);
  const Rgb tint{static_cast<float>(g.tint[0]), static_cast<float>(g.tint[1]), static_cast<float>(g.tint[2])};
  // The phase enters at one and two times its angle alone, so the waves repeat after 2π, and the
  // sines and cosines needed for it are taken once per picture.
  const auto cosPhase = static_cast<float>(std::cos(g.phase));
  const auto sinPhase = static_cast<float>(std::sin(g.phase));
  const auto cosTwice = static_cast<float>(std::cos(2 * g.phase));
  const auto sinTwice = static_cast<float>(std::sin(2 * g.phase));
  // The impulses hold two ages followed by their two strengths, hence the pairs 0 with 2 and 1
  // with 3.
  const std::array<Ripple, 2> ripples{Ripple(g.impulses[0], g.impulses[2]), Ripple(g.impulses[1], g.impulses[3])};
  const auto reach = static_cast<float>(field.radius * 0.21);
  // A negative level means that there is no gauge and the whole lens is water.
  const bool liquid = g.level >= 0;
  const auto h = static_cast<float>(std::clamp(g.level, 0.0, 1.0));
  // The vessel's outline grows and moves up with the level: half full, the rim is 0.8325, the
  // floor −0.085 and the squash 1 / 0.92.
  const float rim = 0.69F + (0.975F - 0.69F) * h;
  const float floor = -0.17F + 0.17F * h;
  const float squash = 1 / (0.86F + (0.98F - 0.86F) * h);
  for (const PondPixel& p : field.pixels) {
    // u = u₀ − phase, v = v₀ + 2 phase, wake = wake₀ − 2 phase.
    const float cosU = p.cosU * cosPhase + p.sinU * sinPhase;
    const float sinU = p.sinU * cosPhase - p.cosU * sinPhase;
    const float cosV = p.cosV * cosTwice - p.sinV * sinTwice;
    const float sinV = p.sinV * cosTwice + p.cosV * sinTwice;
    const float cosWake = p.cosWake * cosTwice + p.sinWake * sinTwice;
    const float sinWake = p.sinWake * cosTwice - p.cosWake * sinTwice;
    const float pulse = ripples[0].at(p) + ripples[1].at(p);
    // Sums the two crossing wave trains, the circular wake and the ripples into the surface's
    // slope, here along x and below along y.
    const float slopeX = (0.10F * cosU - 0.035F * cosV + p.radialX * cosWake) * 0.42F + (p.qx - 0.2F) * (0.48F * pulse);
    const float slopeY = (0.05F * cosU + 0.09F * cosV + p.radialY * cosWake) * 0.42F + (p.qy + 0.25F) * (0.48F * pulse);
    const float shift = reach * p.edge;
    // Refraction: the art is read at a point pushed along the slope. The push shrinks to nothing
    // at the lens's rim.
    const auto bed = art.sample(p.x + slopeX * shift, p.y + slopeY * shift);
    // The cosine between the surface's normal, (−slopeX, −slopeY, 1) scaled to length 1, and the
    // glint's direction.
    const float facing =
        (glintZ - slopeX * glintX - slopeY * glintY) / std::sqrt(slopeX * slopeX + slopeY * slopeY + 1);
    // The high power keeps the glint small: a cosine of 0.98 leaves about 0.18.
    const float reflection = power(std::max(facing, 0.0F), 85);
    const float focus = 0.045F * (sinU + sinV) + 0.08F * p.envelope * sinWake;
    const Rgb plain{p.plain[0], p.plain[1], p.plain[2]};
    Rgb wet = Rgb{bed[0], bed[1], bed[2]} * (1 + focus) + Rgb{0.62F, 0.88F, 1.0F} * (0.28F * reflection) +
              Rgb{0.45F, 0.80F, 0.94F} * (0.32F * pulse);
    if (liquid) {
      const float vesselY = (p.qy - floor) * squash;
      const float wobble = sinPhase * p.cosLip + cosPhase * p.sinLip;  // sin(phase + 4 qx)
      // The signed distance from the waterline: negative in the water, positive on the dry wall.
      const float lip = std::sqrt(p.qx * p.qx + vesselY * vesselY) - rim + 0.008F * wobble + 0.012F * pulse;
      // Blends over a band 0.024 wide, with 0.5 on the waterline itself, so the edge is not
      // jagged.
      const float immersed = 1 - smoothstepF(-0.012F, 0.012F, lip);
      // The dry wall is darkest at the waterline, at 0.73 of the art, and rises to 0.91 at 0.24
      // beyond it.
      const Rgb dry = plain * (0.73F + 0.18F * smoothstepF(0, 0.24F, lip));
      // A fuller vessel is deeper in colour: the tint's share grows from 0.10 to 0.23 while the
      // water's own falls from 0.86 to 0.71.
      wet = mix(dry, wet * (0.86F - 0.15F * h) + tint * (0.10F + 0.13F * h), immersed);
      const float meniscus = 95 * std::abs(lip);
      // A thin bright line along the waterline, down to 0.39 at a distance of 0.01; past the limit
      // it is too faint to be worth an exponential.
      if (meniscus < 40) wet = wet + Rgb{0.70F, 0.88F, 0.94F} * (std::exp(-meniscus) * (0.43F - 0.17F * p.qy));
    }
    // Alpha is blended like the colour, because the bent reading may come from a place with
    // another alpha.
    out[p.offset] = pixelOf(mix(plain, wet, p.edge), p.plain[3] + (bed[3] - p.plain[3]) * p.edge);
  }
  return image;
}

QImage pondKernel(const OpticsInput& art, const PondArguments& arguments) {
  return pondKernel(art, *pondField(art, arguments.center, arguments.radius), arguments);
}

// Copies of a SafariOptics share one of these, and with it the kept fields and the lock. The
// fields are const, so a kernel can read one after the lock is released.
struct SafariOptics::Fields {
  std::mutex mutex;
  std::shared_ptr<const BladeField> blade;
  std::shared_ptr<const PondField> pond;
};

SafariOptics::SafariOptics(const QImage& image)
    : input_(std::make_shared<const OpticsInput>(image)), fields_(std::make_shared<Fields>()) {}

std::optional<SafariOptics> SafariOptics::make(const QImage& image) {
  // A null picture gives no optics, and the callers then show the plain layer.
  if (image.isNull()) return std::nullopt;
  return SafariOptics(image);
}

// The set the needle comes from decides its axis and cap, while the compass's own archive gives
// the pivot, scale and reach. Without a donor the two are the same set.
std::optional<BladeArguments> SafariOptics::bladeArguments(const SafariCompass& compass, double degrees) {
  const std::optional<SafariArchive> set = compass.needleDonor() ? compass.needleDonor() : compass.archive;
  // No blade lighting for this needle; blade() returns none and the view draws the plain pin.
  if (set == SafariArchive::gps) return std::nullopt;
  QPointF axis(0.707, 0.707);
  double cap = compass.needle == SafariCompass::Needle::juice ? 23 : 13;
  if (set) {
    switch (*set) {
      case SafariArchive::army:
        // The axes are written with a length of 1 to within a thousandth, as bladeField uses them
        // without normalising.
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
        // A cap of 0 leaves the spindle out, so the whole needle is lit as blade.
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
    // Caps are given in canvas units, and the optics work at half of those: a cap of 9 at scale 1
    // becomes 4.5.
    arguments.cap = cap * k * 0.5;
    // Must stay above zero, or a pixel exactly on the axis would divide zero by zero in
    // bladeField.
    arguments.width = std::max(k, 0.5);
    arguments.reach = 0.235 * dial(*compass.archive).width();
  } else {
    arguments.pivot = {128, 128};
    arguments.cap = cap * 0.5;
    arguments.width = 1;
    arguments.juice = true;
    // The same 0.235 of the dial's width as above, for a dial 356 wide.
    arguments.reach = 83.66;
  }
  return arguments;
}

std::optional<QImage> SafariOptics::blade(const SafariCompass& compass, double degrees) const {
  if (!std::isfinite(degrees)) return std::nullopt;
  const auto arguments = bladeArguments(compass, degrees);
  if (!arguments) return std::nullopt;
  std::shared_ptr<const BladeField> field;
  {
    const std::scoped_lock lock(fields_->mutex);
    // With no field kept yet this refers to the new arguments, so there is no null pointer to read
    // through.
    const BladeArguments& kept = fields_->blade ? fields_->blade->arguments : *arguments;
    // The angle is left out of the comparison on purpose: a spinning needle reuses its field on
    // every frame.
    if (!fields_->blade || kept.pivot != arguments->pivot || kept.axis != arguments->axis ||
        kept.cap != arguments->cap || kept.width != arguments->width || kept.juice != arguments->juice ||
        kept.reach != arguments->reach) {
      fields_->blade = bladeField(*input_, *arguments);
    }
    // This copy of the pointer keeps the field alive while the kernel runs, even if another call
    // replaces the kept one meanwhile.
    field = fields_->blade;
  }
  return bladeKernel(*input_, *field, arguments->angle);
}

std::optional<QImage> SafariOptics::water(const QRectF& lens, double phase, std::optional<double> level,
                                          const QColor& color, const SafariNeedleMotion::Pose& pose) const {
  if (lens.width() <= 0 || !std::isfinite(phase)) return std::nullopt;
  // A level that is not finite counts as none, and none is passed on as a negative number.
  if (level && !std::isfinite(*level)) level.reset();
  // An invalid colour falls back to cyan.
  const QColor srgb = color.isValid() ? color.toRgb() : QColor(Qt::cyan);
  // The lens comes in canvas units and is halved like the needle's pivot, so the radius is a
  // quarter of the width: 89 for a lens 356 wide.
  const PondArguments arguments{.center = lens.center() / 2,
                                .radius = lens.width() / 4,
                                .phase = phase,
                                .level = level.value_or(-2),
                                .tint = {srgb.redF(), srgb.greenF(), srgb.blueF()},
                                .impulses = {pose.waves[0], pose.waves[1], pose.strengths[0], pose.strengths[1]}};
  std::shared_ptr<const PondField> field;
  {
    const std::scoped_lock lock(fields_->mutex);
    // Phase, level, tint and ripples may change from frame to frame without a new field; a moved
    // or resized lens needs one.
    if (!fields_->pond || fields_->pond->center != arguments.center || fields_->pond->radius != arguments.radius) {
      fields_->pond = pondField(*input_, arguments.center, arguments.radius);
    }
    field = fields_->pond;
  }
  return pondKernel(*input_, *field, arguments);
}

}  // namespace kd::safari
