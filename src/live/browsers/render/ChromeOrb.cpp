#include "live/browsers/render/ChromeOrb.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace kd {

namespace {

constexpr int kSide = ChromeOrb::kSide;
constexpr float kCentre = kSide / 2.0f;
// The ring lies between these radii, as fractions of the side.
constexpr float kInner = 0.144f;
constexpr float kOuter = 0.344f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba mix(const Rgba& x, const Rgba& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Branch-free: the masks' edges fall anywhere in the artwork, where branches mispredict.
inline float smoothstep(float edge0, float edge1, float x) {
  const float u = (x - edge0) * (1 / (edge1 - edge0));
  const float t = u < 0.0f ? 0.0f : u;
  const float c = t > 1.0f ? 1.0f : t;
  return c * c * (3 - 2 * c);
}

// A ring pixel's place, worked out once for every orb: the kernel's geometry does not
// depend on the artwork.
struct RingPixel {
  int index;         // row-major, rows from the top
  float px, py;      // from the centre, y up
  float cos3, sin3;  // of three times the pixel's angle
  float band;        // how much the plain ring turns (feathered edges)
  float rim;         // how much the logo's segments show
  float sheen;       // the diagonal highlight's profile
};

const std::vector<RingPixel>& ringPixels() {
  static const std::vector<RingPixel> pixels = [] {
    std::vector<RingPixel> list;
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        const float px = float(i) + 0.5f - kCentre;
        const float py = kCentre - (float(j) + 0.5f);
        const float length = std::hypot(px, py);
        const float r = length / float(kSide);
        if (r < kInner || r > kOuter) continue;
        const float c = px / length, s = py / length;
        list.push_back({j * kSide + i, px, py, 4 * c * c * c - 3 * c, 3 * s - 4 * s * s * s,
                        smoothstep(0.144f, 0.15f, r) * (1 - smoothstep(0.326f, 0.344f, r)),
                        1 - smoothstep(0.310f, 0.334f, r), std::max(0.0f, 1 - std::abs(px + 0.6f * py + 75) / 80)});
      }
    }
    return list;
  }();
  return pixels;
}

}  // namespace

// The artwork at 512 × 512, premultiplied, as floats 0…1 for sampling, and as the image
// the frames start from.
struct ChromeOrb::Source {
  QImage image;
  std::vector<Rgba> pixels;
  bool blueCentre = false;

  static std::size_t index(int i, int j) { return std::size_t(j) * kSide + std::size_t(i); }

  // The bilinear sample at (x, y) in kernel space (pixels, origin bottom left, y up);
  // transparent outside.
  [[gnu::always_inline]] Rgba sample(float x, float y) const {
    const float fx = x - 0.5f, fy = float(kSide) - y - 0.5f;
    // Truncation is the floor inside the image, and much cheaper than calling it.
    if (fx >= 0 && fy >= 0 && fx < kSide - 1 && fy < kSide - 1) {
      const int x0 = int(fx), y0 = int(fy);
      return blend(&pixels[index(x0, y0)], fx - float(x0), fy - float(y0));
    }
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    return sampleEdge(int(x0f), int(y0f), fx - x0f, fy - y0f);
  }

  // The four pixels from `p` (p, its right, below, below right) weighted by (tx, ty).
  [[gnu::always_inline]] static Rgba blend(const Rgba* p, float tx, float ty) {
    const Rgba& a = p[0];
    const Rgba& b = p[1];
    const Rgba& c = p[kSide];
    const Rgba& d = p[kSide + 1];
    const float wa = (1 - tx) * (1 - ty), wb = tx * (1 - ty), wc = (1 - tx) * ty, wd = tx * ty;
    return {a.r * wa + b.r * wb + c.r * wc + d.r * wd, a.g * wa + b.g * wb + c.g * wc + d.g * wd,
            a.b * wa + b.b * wb + c.b * wc + d.b * wd, a.a * wa + b.a * wb + c.a * wc + d.a * wd};
  }

  Rgba sampleEdge(int x0, int y0, float tx, float ty) const {
    const auto at = [&](int i, int j) {
      return i < 0 || j < 0 || i >= kSide || j >= kSide ? Rgba{} : pixels[index(i, j)];
    };
    return mix(mix(at(x0, y0), at(x0 + 1, y0), tx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
  }
};

namespace {

struct Turn {
  float cos, sin;
};

Turn turn(double angle) { return {float(std::cos(angle)), float(std::sin(angle))}; }

// One segment of the logo turned by `t`: its colour and, in alpha, how much the
// sampled pixel belongs to it (part 0 red, 1 yellow, 2 green).
[[gnu::always_inline]] inline Rgba pane(const ChromeOrb::Source& art, const RingPixel& p, Turn t, float sheen,
                                        int part) {
  const Rgba tex = art.sample(kCentre + p.px * t.cos - p.py * t.sin, kCentre + p.px * t.sin + p.py * t.cos);
  const float yellow = smoothstep(0.08f, 0.40f, std::min(tex.r, tex.g) - tex.b);
  float mask;
  if (part == 0) {
    mask = smoothstep(0.12f, 0.50f, tex.r - std::max(tex.b, tex.g)) * (1 - yellow);
  } else if (part == 1) {
    mask = yellow;
  } else {
    mask = smoothstep(0.03f, 0.20f, tex.g - std::max(tex.b, tex.r));
  }
  return {tex.r + (1 - tex.r) * sheen, tex.g + (1 - tex.g) * sheen, tex.b + (1 - tex.b) * sheen, mask};
}

// Small-angle sine and cosine: the ring's wobble stays within ±0.17 rad.
Turn wobbled(Turn base, float delta) {
  const float d2 = delta * delta;
  const float s = delta * (1 - d2 / 6 * (1 - d2 / 20));
  const float c = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30));
  return {base.cos * c - base.sin * s, base.sin * c + base.cos * s};
}

QRgb pack(Rgba colour) {
  // The colour never exceeds the source's alpha, so the pixel stays valid.
  const float a = std::clamp(colour.a, 0.0f, 1.0f);
  // Values are never negative here, so adding a half and truncating rounds them, far
  // cheaper than a library call per channel.
  const auto byte = [&](float v) {
    return int(std::clamp(v, 0.0f, a) * 255.0f + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
  };
  return qRgba(byte(colour.r), byte(colour.g), byte(colour.b), byte(a));
}

// The kernel over every ring pixel at `phase`; the rest of `out` is the source already.
void chromeOrb(const ChromeOrb::Source& art, double phase, QImage& out) {
  auto* rows = reinterpret_cast<QRgb*>(out.bits());
  const Turn base = turn(phase);
  const float wobble = float(0.17 * std::sin(phase));
  const float beat = float(std::sin(phase / 2));
  std::array<Turn, 3> panes{};
  for (int part = 0; part < 3; ++part) {
    panes[std::size_t(part)] = turn(phase + 0.16 * beat * std::sin(phase + part * 2.0943951));
  }
  const float darken = 1 - 0.38f * std::abs(beat);
  for (const RingPixel& p : ringPixels()) {
    // sin(3θ − phase), the wobble's three lobes.
    const float lobes = p.sin3 * base.cos - p.cos3 * base.sin;
    const Turn t = wobbled(base, wobble * lobes);
    const Rgba rotor = art.sample(kCentre + p.px * t.cos - p.py * t.sin, kCentre + p.px * t.sin + p.py * t.cos);
    const Rgba& src = art.pixels[std::size_t(p.index)];
    Rgba result;
    if (!art.blueCentre) {
      result = mix(src, rotor, p.band);
    } else {
      const float sheen = 0.05f * beat * p.sheen;
      const Rgba a = pane(art, p, panes[0], sheen, 0);
      const Rgba b = pane(art, p, panes[1], sheen, 1);
      const Rgba d = pane(art, p, panes[2], sheen, 2);
      const float sum = a.a + b.a + d.a;
      const float scale = 1 / std::max(0.001f, sum);
      const Rgba faces{(a.r * a.a + b.r * b.a + d.r * d.a) * scale, (a.g * a.a + b.g * b.a + d.g * d.a) * scale,
                       (a.b * a.a + b.b * b.a + d.b * d.a) * scale, 0};
      const Rgba under{rotor.r * darken, rotor.g * darken, rotor.b * darken, 0};
      result = mix(rotor, mix(under, faces, std::min(1.0f, sum)), p.rim);
    }
    // Both branches keep the source's alpha: mixing the turned ring's alpha in would
    // move the icon's outline.
    result.a = src.a;
    rows[p.index] = pack(result);
  }
}

}  // namespace

ChromeOrb::ChromeOrb(const QImage& artwork) : base_(artwork) {
  if (artwork.isNull()) return;
  auto source = std::make_unique<Source>();
  source->image = artwork.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                      .scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (source->image.format() != QImage::Format_ARGB32_Premultiplied) {
    source->image = source->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  source->pixels.resize(std::size_t(kSide) * kSide);
  for (int j = 0; j < kSide; ++j) {
    const auto* row = reinterpret_cast<const QRgb*>(source->image.constScanLine(j));
    for (int i = 0; i < kSide; ++i) {
      const QRgb v = row[i];
      source->pixels[Source::index(i, j)] = {float(qRed(v)) / 255.0f, float(qGreen(v)) / 255.0f,
                                             float(qBlue(v)) / 255.0f, float(qAlpha(v)) / 255.0f};
    }
  }
  // Chrome's own logo has a clearly blue centre; other artwork turns as one ring.
  const Rgba hub = source->sample(kCentre, kCentre);
  source->blueCentre = hub.b - hub.r >= 0.2f;
  source_ = std::move(source);
}

ChromeOrb::~ChromeOrb() = default;

QImage ChromeOrb::image(double time) const {
  if (!source_ || !std::isfinite(time)) return base_;
  double t = std::fmod(time, kTurnSeconds);
  if (t < 0) t += kTurnSeconds;
  QImage out = source_->image.copy();
  assert(out.format() == QImage::Format_ARGB32_Premultiplied && out.width() == kSide && out.height() == kSide);
  chromeOrb(*source_, 2 * std::numbers::pi * t / kTurnSeconds, out);
  return out;
}

}  // namespace kd
