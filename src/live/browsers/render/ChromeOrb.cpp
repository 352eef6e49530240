#include "live/browsers/render/ChromeOrb.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

// Most x86 processors in use have AVX2: a clone of the kernel for them, with its wider
// and three-operand instructions, runs about half as fast again and gives the same bytes.
#if defined(__x86_64__)
#define KD_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KD_WIDE_CLONES
#endif

namespace kd {

namespace {

constexpr int kSide = ChromeOrb::kSide;
constexpr float kCentre = kSide / 2.0f;
// The ring lies between these radii, as fractions of the side.
constexpr float kInner = 0.144f;
constexpr float kOuter = 0.344f;

// Red, green, blue and alpha in the four lanes of one vector register: the kernel does
// the same sums on all four channels, and the compiler keeps them in one instruction each
// only when it is told so. Each lane sees the same operations in the same order as a
// scalar form would, so the frames do not depend on the vector width.
using Rgba = float __attribute__((vector_size(16)));
enum Lane { kR, kG, kB, kA };
// Four values of one quantity, such as the four places a ring pixel samples.
using Floats = Rgba;
using Ints = int __attribute__((vector_size(16)));

inline Rgba mix(Rgba x, Rgba y, float t) { return x + (y - x) * t; }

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
    const float wa = (1 - tx) * (1 - ty), wb = tx * (1 - ty), wc = (1 - tx) * ty, wd = tx * ty;
    return p[0] * wa + p[1] * wb + p[kSide] * wc + p[kSide + 1] * wd;
  }

  // The bilinear samples at the four points (xs[k], ys[k]), each at least a pixel inside
  // the image, into `out`: their places and weights are worked out side by side.
  [[gnu::always_inline]] void samplesInside(Floats xs, Floats ys, Rgba* out) const {
    const Floats fx = xs - 0.5f, fy = float(kSide) - ys - 0.5f;
    // Truncation is the floor inside the image.
    const Ints x0 = __builtin_convertvector(fx, Ints), y0 = __builtin_convertvector(fy, Ints);
    const Floats tx = fx - __builtin_convertvector(x0, Floats), ty = fy - __builtin_convertvector(y0, Floats);
    const Floats wa = (1 - tx) * (1 - ty), wb = tx * (1 - ty), wc = (1 - tx) * ty, wd = tx * ty;
    const Ints at = y0 * kSide + x0;
    for (int k = 0; k < 4; ++k) {
      const Rgba* p = &pixels[std::size_t(at[k])];
      out[k] = p[0] * wa[k] + p[1] * wb[k] + p[kSide] * wc[k] + p[kSide + 1] * wd[k];
    }
  }

  Rgba sampleEdge(int x0, int y0, float tx, float ty) const {
    const auto at = [&](int i, int j) {
      return i < 0 || j < 0 || i >= kSide || j >= kSide ? Rgba{0, 0, 0, 0} : pixels[index(i, j)];
    };
    return mix(mix(at(x0, y0), at(x0 + 1, y0), tx), mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
  }
};

namespace {

struct Turn {
  float cos, sin;
};

Turn turn(double angle) { return {float(std::cos(angle)), float(std::sin(angle))}; }

// smoothstep on four values at once, each lane between its own edges.
[[gnu::always_inline]] inline Floats smoothsteps(Floats edge0, Floats edge1, Floats x) {
  const Floats zero{0, 0, 0, 0}, one{1, 1, 1, 1};
  const Floats u = (x - edge0) * (1 / (edge1 - edge0));
  const Floats t = u < zero ? zero : u;
  const Floats c = t > one ? one : t;
  return c * c * (3 - 2 * c);
}

// The logo's three segments from the artwork sampled where each has turned to (red,
// yellow, green): their colours lit by `sheen` and, in alpha, how much the pixel belongs
// to each.
[[gnu::always_inline]] inline std::array<Rgba, 3> segments(Rgba red, Rgba yellow, Rgba green, float sheen) {
  // The masks' four ramps side by side: red, yellow in the red sample, yellow, green.
  const Floats ramps =
      smoothsteps(Floats{0.12f, 0.08f, 0.08f, 0.03f}, Floats{0.50f, 0.40f, 0.40f, 0.20f},
                  Floats{red[kR] - std::max(red[kB], red[kG]), std::min(red[kR], red[kG]) - red[kB],
                         std::min(yellow[kR], yellow[kG]) - yellow[kB], green[kG] - std::max(green[kB], green[kR])});
  std::array<Rgba, 3> lit{red + (1 - red) * sheen, yellow + (1 - yellow) * sheen, green + (1 - green) * sheen};
  lit[0][kA] = ramps[0] * (1 - ramps[1]);
  lit[1][kA] = ramps[2];
  lit[2][kA] = ramps[3];
  return lit;
}

// `base` turned further by `delta` in four lanes, with small-angle sines and cosines: the
// ring's wobble stays within ±0.17 rad. Four lanes divide at the cost of one.
struct Turns {
  Floats cos, sin;
};
[[gnu::always_inline]] inline Turns wobbled(Turn base, Floats delta) {
  const Floats d2 = delta * delta;
  const Floats s = delta * (1 - d2 / 6 * (1 - d2 / 20));
  const Floats c = 1 - d2 / 2 * (1 - d2 / 12 * (1 - d2 / 30));
  return {base.cos * c - base.sin * s, base.sin * c + base.cos * s};
}

QRgb pack(Rgba colour) {
  // The colour never exceeds the source's alpha, so the pixel stays valid.
  const float a = std::clamp(colour[kA], 0.0f, 1.0f);
  const Rgba ceiling{a, a, a, a};
  const Rgba zero{0, 0, 0, 0};
  Rgba v = colour < zero ? zero : colour;
  v = v > ceiling ? ceiling : v;
  v[kA] = a;
  // Values are never negative here, so adding a half and truncating rounds them, far
  // cheaper than a library call per channel.
  const Ints ints = __builtin_convertvector(v * 255.0f + 0.5f, Ints);
  // QRgb is 0xAARRGGBB: blue, green, red, alpha in memory. Each value is 0…255, so it is
  // the low byte of its lane: one byte shuffle packs the pixel.
  static_assert(std::endian::native == std::endian::little);
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const auto bytes = std::bit_cast<Bytes>(ints);
  using Pixel = unsigned char __attribute__((vector_size(4)));
  return std::bit_cast<QRgb>(Pixel(__builtin_shufflevector(bytes, bytes, 4 * kB, 4 * kG, 4 * kR, 4 * kA)));
}

// What the blue-centred ring's segments do this frame: each pane's turn, the beat of the
// sheen and how dark it is under them.
struct Panes {
  std::array<Turn, 3> turns{};
  float beat = 0, darken = 1;
};

// Ring pixel `p` turned by `t` into `rows`.
[[gnu::always_inline]] inline void shadeRingPixel(const ChromeOrb::Source& art, const RingPixel& p, Turn t,
                                                  const Panes& panes, QRgb* rows) {
  const Rgba src = art.pixels[std::size_t(p.index)];
  Rgba result;
  if (!art.blueCentre || p.rim == 0) {
    const Rgba rotor = art.sample(kCentre + p.px * t.cos - p.py * t.sin, kCentre + p.px * t.sin + p.py * t.cos);
    // Beyond the logo's segments the blue-centred ring is the turned ring alone.
    result = art.blueCentre ? rotor : mix(src, rotor, p.band);
  } else {
    // The turned ring and the three segments, each at its own turn.
    const Floats cosines{t.cos, panes.turns[0].cos, panes.turns[1].cos, panes.turns[2].cos};
    const Floats sines{t.sin, panes.turns[0].sin, panes.turns[1].sin, panes.turns[2].sin};
    std::array<Rgba, 4> tex;
    art.samplesInside(kCentre + p.px * cosines - p.py * sines, kCentre + p.px * sines + p.py * cosines, tex.data());
    const Rgba rotor = tex[0];
    const float sheen = 0.05f * panes.beat * p.sheen;
    const auto [a, b, d] = segments(tex[1], tex[2], tex[3], sheen);
    const float sum = a[kA] + b[kA] + d[kA];
    const float scale = 1 / std::max(0.001f, sum);
    const Rgba faces = (a * a[kA] + b * b[kA] + d * d[kA]) * scale;
    const Rgba under = rotor * panes.darken;
    result = mix(rotor, mix(under, faces, std::min(1.0f, sum)), p.rim);
  }
  // Both branches keep the source's alpha: mixing the turned ring's alpha in would
  // move the icon's outline.
  result[kA] = src[kA];
  rows[p.index] = pack(result);
}

// The kernel over every ring pixel at `phase`; the rest of `out` is the source already.
KD_WIDE_CLONES void chromeOrb(const ChromeOrb::Source& art, double phase, QImage& out) {
  auto* rows = reinterpret_cast<QRgb*>(out.bits());
  const Turn base = turn(phase);
  const float wobble = float(0.17 * std::sin(phase));
  Panes panes;
  panes.beat = float(std::sin(phase / 2));
  for (int part = 0; part < 3; ++part) {
    panes.turns[std::size_t(part)] = turn(phase + 0.16 * panes.beat * std::sin(phase + part * 2.0943951));
  }
  panes.darken = 1 - 0.38f * std::abs(panes.beat);
  // Every ring pixel turned about the centre stays a pixel inside the image.
  static_assert(kOuter * kSide + 2 < kCentre);
  const std::vector<RingPixel>& ring = ringPixels();
  // The pixels' turns a block at a time, four lanes at once, then the pixels themselves.
  constexpr std::size_t kBlock = 64;
  std::array<Turn, kBlock> turns{};
  for (std::size_t first = 0; first < ring.size(); first += kBlock) {
    const std::size_t count = std::min(kBlock, ring.size() - first);
    for (std::size_t i = 0; i < count; i += 4) {
      Floats sin3{}, cos3{};
      for (std::size_t k = 0; k < 4 && i + k < count; ++k) {
        sin3[k] = ring[first + i + k].sin3, cos3[k] = ring[first + i + k].cos3;
      }
      // sin(3θ − phase), the wobble's three lobes.
      const Floats lobes = sin3 * base.cos - cos3 * base.sin;
      const Turns wobbled4 = wobbled(base, wobble * lobes);
      for (std::size_t k = 0; k < 4 && i + k < count; ++k) turns[i + k] = {wobbled4.cos[k], wobbled4.sin[k]};
    }
    for (std::size_t j = 0; j < count; ++j) shadeRingPixel(art, ring[first + j], turns[j], panes, rows);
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
      source->pixels[Source::index(i, j)] =
          Rgba{float(qRed(v)), float(qGreen(v)), float(qBlue(v)), float(qAlpha(v))} / 255.0f;
    }
  }
  // Chrome's own logo has a clearly blue centre; other artwork turns as one ring.
  const Rgba hub = source->sample(kCentre, kCentre);
  source->blueCentre = hub[kB] - hub[kR] >= 0.2f;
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
