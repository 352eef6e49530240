// The finishes, one function each, chosen by the effect's index. Each takes the input
// colour of a pixel and returns the finished colour, premultiplied; the pass mixes the
// two by the strength.
#include "shaders/render/FinishPass.h"

#include <array>
#include <cstring>

namespace kd::finish {

namespace {

// Fixed: the sheen and the shade.
void prepareGloss(const Pass& pass, const Pixel& p, float* fixed) {
  const auto& face = pass.frame.glossFace;
  const float lu = (p.u - face[0]) / std::max(face[2], 1e-3f), lv = (p.v - face[1]) / std::max(face[3], 1e-3f);
  // A curved sheen over the upper half of the opaque face, and a soft shade at its foot.
  fixed[0] = smoothstep(0.56f, 0.44f, lv + 0.12f * std::sin(lu * kPi)) * 0.42f * smoothstep(0, 0.1f, lv);
  fixed[1] = smoothstep(0.7f, 1.0f, lv) * 0.18f;
}

Rgba gloss(const Pass&, const Pixel& p) {
  const float sheen = p.fixed[0], shade = p.fixed[1];
  const Rgba& c = p.c;
  return {c.r * (1 - shade) + sheen * c.a * (1 - unpremultiplied(c.r, c.a)),
          c.g * (1 - shade) + sheen * c.a * (1 - unpremultiplied(c.g, c.a)),
          c.b * (1 - shade) + sheen * c.a * (1 - unpremultiplied(c.b, c.a)), c.a};
}

// Fixed: the luminance and the streaks.
void prepareBrushedMetal(const Pass&, const Pixel& p, float* fixed) {
  fixed[0] = luminance(p.c);
  // Fine streaks along x: long in u, short in v.
  fixed[1] = noise(p.u * 4, p.v * 220) * 0.6f + noise(p.u * 9, p.v * 520) * 0.4f;
}

// The highlight's sway.
void brushedMetalFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  shared[0] = std::sin(frame.time * 0.9f + frame.pointerX * 1.6f);
}

// The highlight is a band across the rows: one value a row.
void brushedMetalRow(const Pass& pass, int y, float* moving) {
  const float v = pixelAt(0, y, pass.fields.width, pass.fields.height, std::max(pass.fields.canvasScale, 0.01f)).v;
  const float band = v - 0.5f - 0.32f * pass.shared[0];
  std::fill_n(moving, pass.fields.width, std::exp(-band * band * 60) * 0.45f);
}

Rgba brushedMetal(const Pass&, const Pixel& p) {
  const float l = p.fixed[0], streak = p.fixed[1];
  const float highlight = p.moving[0];
  const float m = clamp01(0.32f + 0.42f * l + 0.22f * (streak - 0.5f) + highlight * (0.6f + streak * 0.4f));
  const float tint = 0.22f;
  return withAlpha(mix(m, unpremultiplied(p.c.r, p.c.a), tint), mix(m * 1.01f, unpremultiplied(p.c.g, p.c.a), tint),
                   mix(m * 1.05f, unpremultiplied(p.c.b, p.c.a), tint), p.c.a);
}

// Fixed: where the reflection falls before it ripples, and the sine and cosine of the
// ripple's place.
void prepareChrome(const Pass& pass, const Pixel& p, float* fixed) {
  fixed[0] = p.v + (luminance(p.c) - 0.5f) * 0.7f + relief(pass, p, 0.8f, 2) * 2;
  fixed[1] = std::sin(p.u * 5), fixed[2] = std::cos(p.u * 5);
}

// The horizon's rise and fall, and the sine and cosine of the ripple's time.
void chromeFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  shared[0] = 0.55f + 0.05f * std::sin(frame.time * 0.7f);
  shared[1] = std::sin(frame.time * 1.3f), shared[2] = std::cos(frame.time * 1.3f);
}

Rgba chrome(const Pass& pass, const Pixel& p) {
  const float r = p.fixed[0] + 0.06f * (p.fixed[1] * pass.shared[2] + p.fixed[2] * pass.shared[1]);
  const float horizon = pass.shared[0];
  float cr, cg, cb;
  if (r < horizon) {  // sky: deep blue to white at the horizon
    const float k = clamp01((horizon - r) * 2.2f);
    cr = mix(0.98f, 0.25f, k), cg = mix(0.99f, 0.45f, k), cb = mix(1.0f, 0.85f, k);
  } else {  // ground: dark brown, lighter further off
    const float k = clamp01((r - horizon) * 3);
    cr = mix(0.18f, 0.45f, k), cg = mix(0.15f, 0.38f, k), cb = mix(0.12f, 0.3f, k);
  }
  return withAlpha(cr, cg, cb, p.c.a);
}

// Fixed: the picture as the curved tube shows it, and the scan line's brightness.
void prepareCrt(const Pass& pass, const Pixel& p, float* fixed) {
  // Barrel curvature of the tube.
  const float du = p.u - 0.5f, dv = p.v - 0.5f, bend = 1 + 0.1f * (du * du + dv * dv);
  const Rgba c = pass.input(0.5f + du * bend, 0.5f + dv * bend);
  fixed[0] = c.r, fixed[1] = c.g, fixed[2] = c.b, fixed[3] = c.a;
  const float line = p.y * pass.targetHeight / 3;
  fixed[4] = 0.55f + 0.45f * std::pow(std::sin(kPi * fract(line)), 2.0f);
}

// The tube's flicker.
void crtFrame(const FinishFrame& frame, std::array<float, 24>& shared) { shared[0] = std::sin(frame.time * 47); }

Rgba crt(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  const Rgba c{p.fixed[0], p.fixed[1], p.fixed[2], p.fixed[3]};
  const float scan = p.fixed[4];
  const int column = int(p.x * pass.targetHeight) % 3;
  const float mask[3] = {column == 0 ? 1.15f : 0.8f, column == 1 ? 1.15f : 0.8f, column == 2 ? 1.15f : 0.8f};
  const float roll = fract(p.v * 0.5f - t * 0.21f) - 0.5f;
  const float light = scan * (0.93f + 0.07f * pass.shared[0]) + 0.12f * std::exp(-roll * roll * 60);
  const float glow = 0.04f * c.a;  // the tube's faint glow where the picture is dark
  return {c.r * light * mask[0] + glow * 0.6f, c.g * light * mask[1] + glow, c.b * light * mask[2] + glow * 0.7f, c.a};
}

// A row of tape: the row's tracking jitter, then the colours split and grained four
// pixels at a time.
KD_FINISH_LANES void vhsRow(const Pass& pass, int y, float* moving) {
  const float t = pass.frame.time;
  const int frame = int(std::floor(t * 30));
  const float ty = (float(y) + 0.5f) / float(pass.fields.height);
  const int line = int(ty * pass.targetHeight);
  const float tracking = fract(t * 0.13f);
  const float near = std::exp(-std::pow((ty - tracking) * 14, 2.0f));
  const float jitter = (hash(line, frame) - 0.5f) * (0.006f + 0.05f * near);
  const float width = float(pass.fields.width);
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    u += jitter;
    const Floats row = Floats{} + v;
    const RgbaLanes red = pass.input(u + 0.008f, row), green = pass.input(u, row), blue = pass.input(u - 0.008f, row);
    const Ints column = __builtin_convertvector(centres(x) / width * 997, Ints);
    const Floats grain = (hash(column, Ints{} + line, frame) - 0.5f) * 0.12f;
    Floats a = red.a < green.a ? green.a : red.a;
    a = a < blue.a ? blue.a : a;
    const Floats l = green.a <= 0.0f ? Floats{} : (0.2126f * green.r + 0.7152f * green.g + 0.0722f * green.b) / green.a;
    const auto wash = [&](Floats ch) { return ch + (l * a - ch) * 0.3f + (grain + near * 0.25f) * a; };
    store(moving, x, 4, 0, wash(red.r)), store(moving, x, 4, 1, wash(green.g));
    store(moving, x, 4, 2, wash(blue.b)), store(moving, x, 4, 3, a);
  });
}

Rgba vhs(const Pass&, const Pixel& p) { return {p.moving[0], p.moving[1], p.moving[2], p.moving[3]}; }

// Fixed: the hue before it shifts with time and pointer.
void prepareFoil(const Pass&, const Pixel& p, float* fixed) {
  const float ripple = noise(p.u * 18, p.v * 18) * 0.25f;
  fixed[0] = p.u * 0.9f + p.v * 0.6f + luminance(p.c) * 0.5f + ripple;
}

Rgba foil(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  float r, g, b;
  rainbow(p.fixed[0] + t * 0.25f + pass.frame.pointerX * 0.35f, r, g, b);
  const float sparkle = power<40>(hash(int(p.u * 160), int(p.v * 160), int(t * 6))) * 0.8f;
  const float k = 0.6f;
  return withAlpha(clamp01(mix(unpremultiplied(p.c.r, p.c.a), r, k) + sparkle),
                   clamp01(mix(unpremultiplied(p.c.g, p.c.a), g, k) + sparkle),
                   clamp01(mix(unpremultiplied(p.c.b, p.c.a), b, k) + sparkle), p.c.a);
}

// Fixed: the lit relief.
void prepareGold(const Pass& pass, const Pixel& p, float* fixed) {
  fixed[0] = luminance(p.c) + relief(pass, p, -0.8f, 2) * 1.5f;
}

// The light's sway.
void goldFrame(const FinishFrame& frame, std::array<float, 24>& shared) { shared[0] = std::sin(frame.time * 0.8f); }

Rgba gold(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  const float l = p.fixed[0];
  const float specular =
      std::exp(-std::pow((p.u + p.v) * 0.5f - 0.5f - pass.frame.pointerX * 0.4f - 0.3f * pass.shared[0], 2.0f) * 28);
  const float twinkle = power<60>(hash(int(p.u * 90), int(p.v * 90), int(t * 4))) * 0.9f;
  // Dark bronze through gold to pale gold.
  const float k = clamp01(l * 0.8f + specular * 0.5f);
  const float r = k < 0.5f ? mix(0.36f, 0.93f, k * 2) : mix(0.93f, 1.0f, k * 2 - 1);
  const float g = k < 0.5f ? mix(0.2f, 0.7f, k * 2) : mix(0.7f, 0.95f, k * 2 - 1);
  const float b = k < 0.5f ? mix(0.04f, 0.2f, k * 2) : mix(0.2f, 0.72f, k * 2 - 1);
  return withAlpha(clamp01(r + twinkle), clamp01(g + twinkle), clamp01(b + twinkle * 0.8f), p.c.a);
}

// Fixed: the veined stone.
void prepareMarble(const Pass&, const Pixel& p, float* fixed) {
  const float turbulence = fbm(p.u * 4, p.v * 4) * 3.2f;
  const float vein = std::pow(std::abs(std::sin((p.u * 3 + p.v * 2 + turbulence) * kPi)), 0.35f);
  fixed[0] = mix(0.62f, 0.94f, vein) * (0.9f + 0.1f * luminance(p.c));
}

// Carved: the artwork's shading becomes relief under a light that circles slowly.
void marbleFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  lightFrom(frame.time * 0.6f + frame.pointerX, shared);
}

void marbleRow(const Pass& pass, int y, float* moving) {
  reliefRow(pass, y, pass.shared[0], pass.shared[1], 2.5f, moving, 1, 0);
}

Rgba marble(const Pass&, const Pixel& p) {
  const float base = p.fixed[0];
  const float cut = p.moving[0] * 1.8f;
  const float m = clamp01(base + cut);
  return withAlpha(m, m * 0.985f, m * 0.96f, p.c.a);
}

// The ripples are sines of a place plus a time, sin(a + b) = sin a cos b + cos a sin b:
// the place's sines are fixed, the time's shared by the frame.
void prepareWater(const Pass&, const Pixel& p, float* fixed) {
  const float a[4] = {p.u * 21, p.v * 17 + p.u * 5, p.v * 19, p.u * 13};
  for (std::size_t i = 0; i < 4; ++i) fixed[2 * i] = std::sin(a[i]), fixed[2 * i + 1] = std::cos(a[i]);
}

void waterFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  const float t = frame.time;
  const float b[4] = {t * 3.1f, -t * 2.3f, t * 2.7f, t * 1.9f};
  for (std::size_t i = 0; i < 4; ++i) shared[2 * i] = std::sin(b[i]), shared[2 * i + 1] = std::cos(b[i]);
}

// A row of water four pixels at a time: the picture displaced by the ripples, then
// tinted and lit by caustics.
KD_FINISH_LANES void waterRow(const Pass& pass, int y, float* moving) {
  const float t = pass.frame.time;
  const float* b = pass.shared.data();
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    Floats a[8];
    for (int k = 0; k < 8; ++k) a[k] = fixedLanes(pass, x, y, k);
    const auto sinOfSum = [&](std::size_t i) { return a[2 * i] * b[2 * i + 1] + a[2 * i + 1] * b[2 * i]; };
    const auto cosOfSum = [&](std::size_t i) { return a[2 * i + 1] * b[2 * i + 1] - a[2 * i] * b[2 * i]; };
    const Floats du = 0.012f * (sinOfSum(0) + sinOfSum(1));
    const Floats dv = 0.012f * (cosOfSum(2) + sinOfSum(3));
    const RgbaLanes c = pass.input(u + du, v + dv);
    const Floats wave = noise(u * 6 + t * 0.4f, Floats{} + (v * 6 - t * 0.3f));
    const Floats across = sine((u + wave * 0.3f) * 31 + t * 2), down = sine((v - wave * 0.2f) * 27 - t * 1.7f);
    Floats caustic = 0.5f + 0.5f * across * down;
    caustic = caustic * caustic * (caustic * caustic) * 0.45f;
    const auto tint = [&](Floats ch, float to) { return ch + (to * c.a - ch) * 0.25f + caustic * c.a; };
    store(moving, x, 4, 0, tint(c.r, 0.1f)), store(moving, x, 4, 1, tint(c.g, 0.45f));
    store(moving, x, 4, 2, tint(c.b, 0.75f)), store(moving, x, 4, 3, c.a);
  });
}

Rgba water(const Pass&, const Pixel& p) { return {p.moving[0], p.moving[1], p.moving[2], p.moving[3]}; }

// Where the artwork's top edge lies above column u: its row in icon units, or nothing.
bool roofAt(const Pass& pass, float u, float& roof) {
  if (u < 0 || u > 1) return false;
  const Rgba texel = pass.frame.reverse->texel(int(u * RoofLine::kWidth), 0);
  roof = texel.r;
  return texel.g > 0.5f;
}

// How far above the roof line, and whether the column has one.
void prepareRoof(const Pass& pass, const Pixel& p, float* fixed) {
  float roof = 1;
  fixed[1] = roofAt(pass, p.u, roof) ? 1 : 0;
  fixed[0] = roof - p.v;
}

Rgba fire(const Pass& pass, const Pixel& p) {
  const FinishFrame& f = pass.frame;
  const float t = f.time;
  const float above = p.fixed[0];
  const bool found = p.fixed[1] > 0;
  // No flame in a column without a roof, nor further below the roof than its glow reaches.
  const float glow = above < -0.02f ? 0.25f * clamp01(1 + (above + 0.02f) * 8) : 1;
  if (!found || glow <= 0) return p.c;
  // Flames lean toward the pointer and flare around a wake.
  const float u = p.u - f.pointerX * 0.25f * std::max(above, 0.0f);
  const float wx = p.u - f.wake[0], wy = p.v - f.wake[1];
  const float flare = f.wake[2] != 0 ? 1 + f.wake[2] * 1.5f * std::exp(-(wx * wx + wy * wy) * 40) : 1;
  const float n = fbm(u * 7, (p.v + t * 1.4f) * 5);
  const float height = (0.22f + 0.1f * noise(u * 3, t * 0.7f)) * flare;
  float heat = clamp01(1 - above / height - n * 0.8f + 0.35f);
  if (above < -0.02f) heat *= glow;  // a glow into the artwork below the roof
  const float r = clamp01(heat * 2.2f), g = clamp01(heat * 1.6f - 0.35f), b = clamp01(heat * 2 - 1.5f);
  const float a = clamp01(heat * 1.6f);
  return over(withAlpha(r, g, b, a), p.c);
}

// Fixed: how far above the roof line, how thick the smoke is there, the artwork sooted,
// and the sine and cosine of the curl's place.
void prepareSmoke(const Pass& pass, const Pixel& p, float* fixed) {
  float roof = 1;
  const bool found = roofAt(pass, std::clamp(p.u, 0.0f, 1.0f), roof);
  const float above = found ? roof - p.v : -1;
  fixed[0] = above;
  // Above the roof the smoke thins as it rises; over the artwork a haze drifts across.
  fixed[1] = above >= 0 ? std::exp(-above * 2.5f) * 0.9f : 0.4f * p.c.a;
  const float grey = luminance(p.c) * p.c.a;
  fixed[2] = mix(p.c.r, grey, 0.35f) * 0.85f, fixed[3] = mix(p.c.g, grey, 0.35f) * 0.85f;
  fixed[4] = mix(p.c.b, grey, 0.35f) * 0.85f;
  fixed[5] = std::sin(p.v * 6), fixed[6] = std::cos(p.v * 6);
}

void smokeFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  shared[0] = std::sin(frame.time), shared[1] = std::cos(frame.time);
}

// The wisps' noise over a row: they curl up from the roof line, lean with the pointer
// and swirl around a wake.
KD_FINISH_LANES void smokeRow(const Pass& pass, int y, float* moving) {
  const FinishFrame& f = pass.frame;
  const float rise = f.time * 0.35f;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    const Floats above = fixedLanes(pass, x, y, 0);
    const Floats drift = f.pointerX * 0.3f * (above < 0.0f ? Floats{} : above);
    Floats swirl{};
    if (f.wake[2] != 0) {
      const Floats wx = u - f.wake[0];
      const float wy = v - f.wake[1];
      const Floats spread = -(wx * wx + wy * wy) * 30;
      for (int i = 0; i < kLanes; ++i) swirl[i] = f.wake[2] * std::exp(spread[i]) * 0.4f;
    }
    const Floats curl = fixedLanes(pass, x, y, 5) * pass.shared[1] + fixedLanes(pass, x, y, 6) * pass.shared[0];
    store(moving, x, 1, 0, fbm((u - drift + swirl) * 4 + curl * 0.3f, Floats{} + (v + rise) * 3.5f));
  });
}

Rgba smoke(const Pass&, const Pixel& p) {
  const float thickness = p.fixed[1];
  const Rgba sooty{p.fixed[2], p.fixed[3], p.fixed[4], p.c.a};
  if (thickness <= 0) return sooty;  // no smoke here at all
  const float n = p.moving[0];
  const float wisps = clamp01((n - 0.3f) * 2.2f);
  const float density = wisps * thickness;
  const float grey = 0.5f + 0.3f * n;
  return over(withAlpha(grey, grey, grey * 1.03f, density), sooty);
}

// Fixed: the cap of snow along the roof line.
void prepareSnow(const Pass& pass, const Pixel& p, float* fixed) {
  float roof = 1, cap = 0;
  if (roofAt(pass, p.u, roof)) {
    const float depth = 0.035f + 0.02f * noise(p.u * 20, 3.1f);
    const float above = roof - p.v;
    cap = smoothstep(depth, depth * 0.6f, above) * smoothstep(-0.03f, -0.01f, above);
  }
  fixed[0] = cap;
}

// Three layers of flakes falling at different speeds, blown by the pointer, over a row.
KD_FINISH_LANES void snowRow(const Pass& pass, int y, float* moving) {
  const FinishFrame& f = pass.frame;
  const float t = f.time;
  const float width = float(pass.fields.width), ty = (float(y) + 0.5f) / float(pass.fields.height);
  for (int x = 0; x < pass.fields.width; x += kLanes) {
    const Floats tx = centres(x) / width;
    Floats flakes{};
    for (int layer = 0; layer < 3; ++layer) {
      const auto depth = static_cast<float>(layer);
      const float cells = 9.0f + depth * 6, speed = 0.12f + depth * 0.05f;
      const Floats across = (tx + f.pointerX * 0.05f * (depth + 1) + t * 0.02f * (depth - 1)) * cells;
      const float down = (ty - t * speed) * cells;
      const Ints cx = floorToInts(across), cy = Ints{} + int(std::floor(down));
      const Floats fx = hash(cx, cy, layer) * 0.7f + 0.15f, fy = hash(cx, cy, layer + 7) * 0.7f + 0.15f;
      const Floats dx = across - toFloats(cx) - fx, dy = fract(down) - fy;
      const Floats radius = 0.06f + 0.05f * hash(cx, cy, layer + 13);
      const Floats d2 = dx * dx + dy * dy;
      const Floats ramp = clamp01((squareRoot(d2) - radius) / (radius * 0.4f - radius));
      const Floats flake = ramp * ramp * (3 - 2 * ramp) * (0.55f + 0.15f * depth);
      // Only inside a flake.
      flakes = ((d2 < radius * radius) & (flakes < flake)) ? flake : flakes;
    }
    store(moving, x, 1, 0, flakes);
  }
}

Rgba snow(const Pass& pass, const Pixel& p) {
  const FinishFrame& f = pass.frame;
  // The cap of snow, cleared where strokes pass.
  float cap = p.fixed[0];
  for (const SnowStroke& s : f.strokes) {
    if (cap <= 0) break;
    const float ax = s.endpoints[0], ay = s.endpoints[1], bx = s.endpoints[2], by = s.endpoints[3];
    const float ex = bx - ax, ey = by - ay, len2 = std::max(ex * ex + ey * ey, 1e-6f);
    const float h = clamp01(((p.u - ax) * ex + (p.v - ay) * ey) / len2);
    const float dx = p.u - ax - ex * h, dy = p.v - ay - ey * h;
    const float cleared = smoothstep(0.05f, 0.02f, std::sqrt(dx * dx + dy * dy)) * (1 - s.timing[0]);
    cap *= 1 - cleared;
  }
  const float flakes = p.moving[0];
  const Rgba withCap = over(withAlpha(0.97f, 0.98f, 1.0f, cap), p.c);
  return over(withAlpha(1, 1, 1, flakes), withCap);
}

// Fixed: the veneer's colour.
void prepareWood(const Pass& pass, const Pixel& p, float* fixed) {
  const Rgba g = pass.reverse(p.u, p.v);
  const float c = g.r * 2 - 1, s = g.g * 2 - 1, region = g.b;
  const float along = p.u * c + p.v * s, across = -p.u * s + p.v * c;
  const float rings = fract(across * 38 + fbm(along * 2.5f, across * 12) * 1.8f + region * 7);
  const float ring = smoothstep(0.0f, 0.25f, rings) * smoothstep(1.0f, 0.55f, rings);
  // Three veneers, by region: pale maple, walnut and cherry.
  const int kind = int(region * 3) % 3;
  const float light[3][3] = {{0.86f, 0.7f, 0.5f}, {0.55f, 0.38f, 0.24f}, {0.75f, 0.44f, 0.28f}};
  const float dark[3][3] = {{0.7f, 0.52f, 0.33f}, {0.32f, 0.2f, 0.12f}, {0.52f, 0.27f, 0.16f}};
  const float shade = 0.75f + 0.25f * luminance(p.c);
  float col[3];
  for (int i = 0; i < 3; ++i) col[i] = mix(dark[kind][i], light[kind][i], ring) * shade;
  if (pass.hasMaterial()) {
    const Rgba m = pass.material(along * 1.5f, across * 1.5f);
    const float k = 0.35f;
    col[0] = mix(col[0], col[0] * m.r * 1.6f, k), col[1] = mix(col[1], col[1] * m.g * 1.6f, k),
    col[2] = mix(col[2], col[2] * m.b * 1.6f, k);
  }
  fixed[0] = col[0], fixed[1] = col[1], fixed[2] = col[2];
}

// A varnish sheen that slides across.
void woodFrame(const FinishFrame& frame, std::array<float, 24>& shared) { shared[0] = std::sin(frame.time * 0.5f); }

void woodRow(const Pass& pass, int y, float* moving) {
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    const Floats d = u - v * 0.3f - 0.3f - 0.4f * pass.shared[0];
    store(moving, x, 1, 0, exp(-(d * d) * 25) * 0.18f);
  });
}

Rgba wood(const Pass&, const Pixel& p) {
  const float sheen = p.moving[0];
  return withAlpha(clamp01(p.fixed[0] + sheen), clamp01(p.fixed[1] + sheen), clamp01(p.fixed[2] + sheen), p.c.a);
}

// Fixed: the tube and its halo, and the tube's colour.
void prepareNeon(const Pass& pass, const Pixel& p, float* fixed) {
  // Tubes run along every outline: of the silhouette and between colours.
  const auto edgeAt = [&](int level, float d) {
    const Rgba l = pass.inputAt(level, p.u - d, p.v), r = pass.inputAt(level, p.u + d, p.v);
    const Rgba u = pass.inputAt(level, p.u, p.v - d), w = pass.inputAt(level, p.u, p.v + d);
    const auto lum = [](const Rgba& c) { return luminance(c) * c.a; };
    const float gx = r.a - l.a + (lum(r) - lum(l)) * 1.5f, gy = w.a - u.a + (lum(w) - lum(u)) * 1.5f;
    return clamp01(std::sqrt(gx * gx + gy * gy) * 1.4f);
  };
  const float tube = edgeAt(pass.inputLevel, pass.pixel * 2);
  const float halo = edgeAt(pass.levelAcross(32), 0.05f) * 0.45f;
  // The tube's colour: the artwork's, brightened to full saturation.
  const Rgba soft = pass.inputAt(pass.levelAcross(48), p.u, p.v);
  const float r = unpremultiplied(soft.r, soft.a), g = unpremultiplied(soft.g, soft.a),
              b = unpremultiplied(soft.b, soft.a);
  const float m = std::max({r, g, b, 0.2f});
  fixed[0] = tube, fixed[1] = halo;
  fixed[2] = r / m, fixed[3] = g / m, fixed[4] = b / m;
}

// The tubes' hum.
void neonFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  shared[0] = 0.85f + 0.15f * std::sin(frame.time * 7.3f) * std::sin(frame.time * 3.1f + 1);
}

Rgba neon(const Pass& pass, const Pixel& p) {
  const float tube = p.fixed[0], halo = p.fixed[1], r = p.fixed[2], g = p.fixed[3], b = p.fixed[4];
  const float hum = pass.shared[0];
  const float light = clamp01(tube * hum + halo * hum);
  const float core = clamp01(tube * tube * hum) * 0.6f;  // white-hot middle of the tube
  const float a = std::max(p.c.a, light);
  return {clamp01(0.05f * p.c.a + light * r + core) * a, clamp01(0.05f * p.c.a + light * g + core) * a,
          clamp01(0.07f * p.c.a + light * b + core) * a, a};
}

// Fixed: all of it; the blades move.
constexpr int kGrassValues = 3;
void prepareGrass(const Pass& pass, const Pixel& p, float* fixed) {
  float r = 0.3f, g = 0.55f, b = 0.18f;
  if (pass.hasMaterial()) {
    const Rgba m = pass.material(p.u * 2, p.v * 2);
    r = m.r, g = m.g, b = m.b;
  }
  const float l = 0.7f + 0.3f * luminance(p.c);
  fixed[0] = mix(unpremultiplied(p.c.r, p.c.a), r * l, 0.55f);
  fixed[1] = mix(unpremultiplied(p.c.g, p.c.a), g * l, 0.55f);
  fixed[2] = mix(unpremultiplied(p.c.b, p.c.a), b * l, 0.55f);
}

Rgba grassBase(const Pass&, const Pixel& p) { return withAlpha(p.fixed[0], p.fixed[1], p.fixed[2], p.c.a); }

// `grassBase` over row y as the one-pixel row loop gives it, four pixels at a time: the
// ground is laid afresh under the moving blades every frame.
KD_FINISH_LANES void grassRow(const Pass& pass, int y, std::uint32_t* row, float strength) {
  const FinishFields& fields = pass.fields;
  const int width = fields.width;
  const FinishFields::Span span = fields.inputSpans[static_cast<std::size_t>(y)];
  const std::size_t start = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  const Rgba* colour = &fields.colour[start];
  const float* fixed = &fields.values[start * kGrassValues];
  std::fill(row, row + span.begin, 0u);
  std::fill(row + span.end, row + width, 0u);
  int x = span.begin;
  for (; x + kLanes <= span.end; x += kLanes) {
    RgbaLanes c, ground;
    for (int i = 0; i < kLanes; ++i) {
      const Rgba& ci = colour[x + i];
      c.r[i] = ci.r, c.g[i] = ci.g, c.b[i] = ci.b, c.a[i] = ci.a;
      const float* f = fixed + static_cast<std::ptrdiff_t>(x + i) * kGrassValues;
      ground.r[i] = f[0], ground.g[i] = f[1], ground.b[i] = f[2];
    }
    ground = {ground.r * c.a, ground.g * c.a, ground.b * c.a, c.a};
    if (strength < 1) ground = mix(c, strength > 0 ? ground : c, strength);
    const Words out = c.a <= 0.0f ? Words{} : pack(ground);
    std::memcpy(row + x, &out, sizeof out);
  }
  // The last few pixels of the span, one at a time.
  const float scale = std::max(fields.canvasScale, 0.01f);
  for (; x < span.end; ++x) {
    Pixel p = pixelAt(x, y, width, fields.height, scale);
    p.c = colour[x];
    p.fixed = fixed + static_cast<std::ptrdiff_t>(x) * kGrassValues;
    const Rgba ground =
        strength >= 1 ? grassBase(pass, p) : mix(p.c, strength > 0 ? grassBase(pass, p) : p.c, strength);
    row[x] = p.c.a <= 0 ? 0 : pack(ground);
  }
}

// The haze over a row of clouds.
KD_FINISH_LANES void cloudsRow(const Pass& pass, int y, float* moving) {
  const float drift = pass.frame.time * 0.05f;
  forRowLanes(pass, y, [&](int x, Floats u, float v) { store(moving, x, 1, 0, fbm(u * 3 + drift, Floats{} + v * 3)); });
}

Rgba cloudsBase(const Pass&, const Pixel& p) {
  const float haze = p.moving[0];
  const float l = luminance(p.c);
  return withAlpha(mix(0.55f, 0.95f, l) * (0.9f + 0.1f * haze), mix(0.7f, 0.97f, l) * (0.9f + 0.1f * haze),
                   1.0f * (0.95f + 0.05f * haze), p.c.a);
}

Rgba plain(const Pass&, const Pixel& p) { return p.c; }

// Indexed by the effect's GPU index (0…36).
constexpr int kIndices = 37;
std::array<Finish, kIndices> table() {
  std::array<Finish, kIndices> t{};
  t.fill(finishOf<&plain>());
  const auto setFinish = [&](ShaderEffect e, const Finish& f) { t[static_cast<std::size_t>(index(e))] = f; };
  setFinish(ShaderEffect::gloss, finishOf<&gloss, Reach::input>(&prepareGloss, 2));
  setFinish(ShaderEffect::brushedMetal, finishWithRows<&brushedMetal, Reach::input, &brushedMetalRow, 1>(
                                            &prepareBrushedMetal, 2, &brushedMetalFrame));
  setFinish(ShaderEffect::chrome, finishOf<&chrome, Reach::input>(&prepareChrome, 3, &chromeFrame));
  setFinish(ShaderEffect::crt, finishOf<&crt>(&prepareCrt, 5, &crtFrame));
  setFinish(ShaderEffect::vhs, finishWithRows<&vhs, Reach::canvas, &vhsRow, 4>());
  setFinish(ShaderEffect::foil, finishOf<&foil, Reach::input>(&prepareFoil, 1));
  setFinish(ShaderEffect::gold, finishOf<&gold, Reach::input>(&prepareGold, 1, &goldFrame));
  setFinish(ShaderEffect::marble,
            finishWithRows<&marble, Reach::input, &marbleRow, 1>(&prepareMarble, 1, &marbleFrame));
  setFinish(ShaderEffect::water, finishWithRows<&water, Reach::canvas, &waterRow, 4>(&prepareWater, 8, &waterFrame));
  setFinish(ShaderEffect::fire, finishOf<&fire>(&prepareRoof, 2));
  setFinish(ShaderEffect::smoke, finishWithRows<&smoke, Reach::canvas, &smokeRow, 1>(&prepareSmoke, 7, &smokeFrame));
  setFinish(ShaderEffect::snow, finishWithRows<&snow, Reach::canvas, &snowRow, 1>(&prepareSnow, 1));
  setFinish(ShaderEffect::wood, finishWithRows<&wood, Reach::input, &woodRow, 1>(&prepareWood, 3, &woodFrame));
  setFinish(ShaderEffect::neon, finishOf<&neon>(&prepareNeon, 5, &neonFrame));
  setFinish(ShaderEffect::grass, {&grassBase, &grassRow, &prepareGrass, kGrassValues, nullptr, Reach::input});
  setFinish(ShaderEffect::clouds, finishWithRows<&cloudsBase, Reach::input, &cloudsRow, 1>());
  setFinish(ShaderEffect::printPaper, printPaper);
  setFinish(ShaderEffect::brass, brass);
  setFinish(ShaderEffect::stone, stone);
  setFinish(ShaderEffect::embroidery, embroidery);
  setFinish(ShaderEffect::paper, cutPaper);
  setFinish(ShaderEffect::plastic, plastic);
  setFinish(ShaderEffect::ceramic, ceramic);
  setFinish(ShaderEffect::leather, leather);
  setFinish(ShaderEffect::lightLeather, lightLeather);
  setFinish(ShaderEffect::glass, glass);
  setFinish(ShaderEffect::lenticular, lenticular);
  setFinish(ShaderEffect::classic, classic);
  setFinish(ShaderEffect::stainedGlass, stainedGlass);
  setFinish(ShaderEffect::pins, pins);
  setFinish(ShaderEffect::flip, flip);
  setFinish(ShaderEffect::insert, insert);
  setFinish(ShaderEffect::lava, lavaLamp);
  setFinish(ShaderEffect::lavaFlow, lavaFlow);
  return t;
}

}  // namespace

const Finish& finishFor(float effectIndex) {
  static const std::array<Finish, kIndices> finishes = table();
  static const Finish none = finishOf<&plain>();
  const int i = static_cast<int>(effectIndex);
  return i >= 0 && i < kIndices ? finishes[static_cast<std::size_t>(i)] : none;
}

bool hasOwnFinish(ShaderEffect effect) { return finishFor(index(effect)).shade != &plain; }

}  // namespace kd::finish
