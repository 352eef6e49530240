// The finishes of glass, prints, screens, lamps and lava: liquid glass, lenticular print,
// the classic one-bit screen, stained glass, pin art, flip-dots, a pinball insert, a lava
// lamp and flowing lava.
#include "shaders/render/FinishPass.h"

namespace kd::finish {

namespace {

// Fixed: the slope of the glass, its rim, and the sine and cosine of the place of its
// wobble across.
void prepareGlass(const Pass& pass, const Pixel& p, float* fixed) {
  // The shape's thickness from its blurred silhouette bends what lies behind.
  const int soft = pass.levelAcross(20);
  const float d = 0.035f;
  fixed[0] = pass.inputAt(soft, p.u - d, p.v).a - pass.inputAt(soft, p.u + d, p.v).a;
  fixed[1] = pass.inputAt(soft, p.u, p.v - d).a - pass.inputAt(soft, p.u, p.v + d).a;
  fixed[2] = clamp01(std::sqrt(fixed[0] * fixed[0] + fixed[1] * fixed[1]) * 2.2f) * 0.35f;
  fixed[3] = std::sin(p.u * 9), fixed[4] = std::cos(p.u * 9);
}

// The reflection's place, the light's direction and the time's part of the wobble across.
void glassFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  const float t = frame.time;
  shared[0] = std::sin(t * 0.5f), shared[1] = std::cos(t * 0.5f), shared[2] = std::sin(t * 0.33f);
  shared[3] = std::sin(t * -1.3f), shared[4] = std::cos(t * -1.3f);
}

// What lies behind the glass and the reflection on it over a row, four pixels at a time.
void glassRow(const Pass& pass, int y, float* moving) {
  const float t = pass.frame.time;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    // The glass is liquid: what lies behind it wobbles slowly.
    const Floats across = fixedLanes(pass, x, y, 3) * pass.shared[4] + fixedLanes(pass, x, y, 4) * pass.shared[3];
    const Floats wobble = 0.012f * std::sin(v * 12 + t * 1.7f) + 0.008f * across;
    const RgbaLanes behind =
        pass.input(u + fixedLanes(pass, x, y, 0) * 0.06f + wobble, v + fixedLanes(pass, x, y, 1) * 0.06f - wobble);
    const Floats band = (u + v) * 0.5f - 0.5f - 0.4f * pass.shared[0];
    store(moving, x, 5, 0, behind.r), store(moving, x, 5, 1, behind.g), store(moving, x, 5, 2, behind.b);
    store(moving, x, 5, 3, behind.a), store(moving, x, 5, 4, exp(-band * band * 30) * 0.28f);
  });
}

Rgba shadeGlass(const Pass& pass, const Pixel& p) {
  const float nx = p.fixed[0], ny = p.fixed[1];
  const Rgba behind{p.moving[0], p.moving[1], p.moving[2], p.moving[3]};
  const float reflection = p.moving[4];
  const float lx = pass.shared[1], ly = -0.7f + 0.2f * pass.shared[2];
  const float specular = power<10>(clamp01(0.5f + (nx * lx + ny * ly) * 1.6f)) * 0.8f;
  const float rim = p.fixed[2];
  const float a = p.c.a;
  // Frosted and brightened, a touch of cool tint.
  const auto glassy = [&](float ch, float tint) { return mix(ch, a * tint, 0.3f) + (specular + rim + reflection) * a; };
  return {glassy(behind.r * 1.05f, 0.92f), glassy(behind.g * 1.05f, 0.96f), glassy(behind.b * 1.05f, 1.0f), a};
}

// Ridges 48 to the icon. Fixed: where the pixel lies across its ridge, the ridge's shading
// and glint there, and the sine and cosine of the glint's place.
void prepareLenticular(const Pass&, const Pixel& p, float* fixed) {
  const float ridges = 48;
  const float phase = fract(p.u * ridges);
  fixed[0] = phase;
  fixed[1] = 0.82f + 0.18f * std::sin(phase * kPi);
  fixed[2] = power<12>(std::sin(phase * kPi)) * 0.25f;
  fixed[3] = std::sin(p.v * 6), fixed[4] = std::cos(p.v * 6);
}

void lenticularFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  shared[0] = std::sin(frame.time * 2), shared[1] = std::cos(frame.time * 2);
  shared[2] = 0.5f + 0.45f * std::sin(frame.time * 0.9f) + frame.pointerX * 0.5f;  // the viewing angle
}

// The second picture over a row, four pixels at a time: it sits a little deeper, shifting
// against the first as the viewing angle turns.
void lenticularRow(const Pass& pass, int y, float* moving) {
  const float shift = (pass.shared[2] - 0.5f) * 0.03f;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    Floats at = u + shift;
    at = at < 0.0f ? Floats{} : at;
    at = 1.0f < at ? Floats{} + 1.0f : at;
    const RgbaLanes back = pass.frame.reverse->sample(0, at, Floats{} + v);
    store(moving, x, 4, 0, back.r), store(moving, x, 4, 1, back.g);
    store(moving, x, 4, 2, back.b), store(moving, x, 4, 3, back.a);
  });
}

Rgba shadeLenticular(const Pass& pass, const Pixel& p) {
  // Which picture a ridge shows follows the viewing angle.
  const float phase = p.fixed[0];
  const float view = pass.shared[2];
  const float k = smoothstep(view - 0.12f, view + 0.12f, phase);
  const Rgba front = p.c, back{p.moving[0], p.moving[1], p.moving[2], p.moving[3]};
  Rgba seen = mix(front, back, k);
  if (pass.frame.reverse == pass.frame.input) {
    // One picture on both sides: the far side shows it in inverted hues.
    const Rgba inverted{back.a - back.b, back.a - back.r, back.a - back.g, back.a};
    seen = mix(front, inverted, k * 0.6f);
  }
  const float ridge = p.fixed[1];
  const float twinkle = pass.shared[0] * p.fixed[4] + pass.shared[1] * p.fixed[3];  // sin(t × 2 + v × 6)
  const float glint = p.fixed[2] * (0.5f + 0.5f * twinkle);
  return {seen.r * ridge + glint * seen.a, seen.g * ridge + glint * seen.a, seen.b * ridge + glint * seen.a, seen.a};
}

// Fixed: the cell's row, luminance and opacity, and the dither's threshold there.
void prepareClassic(const Pass& pass, const Pixel& p, float* fixed) {
  // Chunky one-bit pixels, 64 to the icon, ordered-dithered.
  constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const float cellX = std::floor(p.u * 64), cellY = std::floor(p.v * 64);
  const int gx = int(cellX), gy = int(cellY);
  const Rgba c = pass.input((cellX + 0.5f) / 64, (cellY + 0.5f) / 64);
  fixed[0] = cellY, fixed[1] = luminance(c), fixed[2] = c.a > 0.5f ? 1.0f : 0.0f;
  fixed[3] = (static_cast<float>(bayer[gy & 3][gx & 3]) + 0.5f) / 16;
}

Rgba shadeClassic(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  const float cellY = p.fixed[0], threshold = p.fixed[3];
  // The phosphor breathes a little, and the pattern crawls as it does.
  const float l = p.fixed[1] + 0.06f * std::sin(t * 2.2f + cellY * 0.4f);
  const float on = l > threshold ? 1.0f : 0.0f;
  const float ink = mix(0.06f, 0.93f, on);
  return withAlpha(ink, ink, ink * 0.96f, std::max(p.fixed[2], p.c.a));
}

// Fixed: the pane's jewel colour, its lead and ripples, and its phase of the light.
void prepareStainedGlass(const Pass& pass, const Pixel& p, float* fixed) {
  const Voronoi cell = voronoi(p.u * 11, p.v * 11, 5);
  const Rgba c = pass.input(cell.pointX / 11, cell.pointY / 11);
  float r = unpremultiplied(c.r, c.a), g = unpremultiplied(c.g, c.a), b = unpremultiplied(c.b, c.a);
  // Jewel colours: saturated, lit from behind by a light that drifts over the panes.
  const float mean = (r + g + b) / 3;
  fixed[0] = clamp01(mean + (r - mean) * 1.6f), fixed[1] = clamp01(mean + (g - mean) * 1.6f);
  fixed[2] = clamp01(mean + (b - mean) * 1.6f);
  fixed[3] = smoothstep(0.09f, 0.04f, cell.f2 - cell.f1);
  fixed[4] = 0.08f * noise(p.u * 30, p.v * 5);  // ripples in the glass
  fixed[5] = hash(cell.cellX, cell.cellY, 9) * 6.283f;
}

Rgba shadeStainedGlass(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  const float r = p.fixed[0], g = p.fixed[1], b = p.fixed[2], lead = p.fixed[3], streak = p.fixed[4];
  const float light = 0.75f + 0.25f * std::sin(t * 1.1f + p.fixed[5]) + 0.15f * noise(p.u * 3 + t * 0.2f, p.v * 3);
  const auto pane = [&](float v) { return clamp01((v * light + streak) * (1 - lead) + 0.08f * lead); };
  return withAlpha(pane(r), pane(g), pane(b), p.c.a);
}

constexpr float kPinGrid = 26;

// Fixed: the brightness of the picture under the pin.
void preparePins(const Pass& pass, const Pixel& p, float* fixed) {
  constexpr float grid = kPinGrid;
  const float cx = (std::floor(p.u * grid) + 0.5f) / grid, cy = (std::floor(p.v * grid) + 0.5f) / grid;
  fixed[0] = luminance(pass.input(cx, cy));
}

// The pins over a row, four pixels at a time: how bright the metal or board is.
void pinsRow(const Pass& pass, int y, float* moving) {
  constexpr float grid = kPinGrid;
  constexpr int cells = int(kPinGrid);
  const float t = pass.frame.time;
  const float v = pixelAt(0, y, pass.fields.width, pass.fields.height, std::max(pass.fields.canvasScale, 0.01f)).v;
  const float cy = (std::floor(v * grid) + 0.5f) / grid;
  // A pin stands out by the picture's brightness; a ripple runs through the board, the
  // same over a whole pin: one value for each pin of the row, the last the icon's edge.
  std::array<float, cells + 1> waves{};
  for (int cell = 0; cell <= cells; ++cell) {
    const float cx = (float(cell) + 0.5f) / grid;
    const float dx = cx - 0.5f - pass.frame.pointerX * 0.3f, dy = cy - 0.5f;
    waves[static_cast<std::size_t>(cell)] = 0.25f * std::sin(std::sqrt(dx * dx + dy * dy) * 20 - t * 3.2f);
  }
  const float ly0 = fract(v * grid) - 0.5f;
  forRowLanes(pass, y, [&](int x, Floats u, float) {
    const Ints cell = floorToInts(u * grid);
    Floats wave;
    for (int i = 0; i < kLanes; ++i) wave[i] = waves[static_cast<std::size_t>(std::clamp(cell[i], 0, cells))];
    const Floats height = clamp01(fixedLanes(pass, x, y, 0) * 0.8f + wave * 0.5f + 0.2f);
    const Floats lx = u * grid - toFloats(floorToInts(u * grid)) - 0.5f + height * 0.12f, ly = ly0 + height * 0.12f;
    const Floats head = smoothstep(0.36f, 0.3f, squareRoot(lx * lx + ly * ly));
    const Floats tip = exp(-((lx + 0.1f) * (lx + 0.1f) + (ly + 0.1f) * (ly + 0.1f)) * 60) * 0.6f;
    const Floats metal = (0.3f + 0.55f * height) * head + tip * head;
    const Floats board = 0.12f + 0.05f * height;
    store(moving, x, 1, 0, board + (metal - board) * head);
  });
}

Rgba shadePins(const Pass&, const Pixel& p) {
  const float k = p.moving[0];
  return withAlpha(clamp01(k * 1.02f), clamp01(k), clamp01(k * 0.97f + 0.02f), p.c.a);
}

constexpr float kFlipGrid = 22;

// Fixed: whether the picture lights the dot.
void prepareFlip(const Pass& pass, const Pixel& p, float* fixed) {
  constexpr float grid = kFlipGrid;
  const float cellX = std::floor(p.u * grid), cellY = std::floor(p.v * grid);
  fixed[0] = luminance(pass.input((cellX + 0.5f) / grid, (cellY + 0.5f) / grid)) > 0.45f ? 1 : 0;
}

// Dots flip in a wave that sweeps across the columns; mid-flip they are seen edge on: how
// far each column of dots has turned (0…1), and how wide a dot there looks.
float flipTurn(const FinishFrame& frame, float cellX) {
  constexpr float grid = kFlipGrid;
  const float sweepAt = fract(frame.time * 0.4f + 0.3f + frame.pointerX * 0.2f) * (grid + 6) - 3;
  return clamp01(1 - std::abs(cellX - sweepAt) / 2.5f);
}
// The width of the dots of each column, the last one the icon's right edge.
void flipFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  static_assert(int(kFlipGrid) < 24);
  for (std::size_t column = 0; column <= std::size_t(kFlipGrid); ++column)
    shared[column] = std::abs(std::cos(flipTurn(frame, float(column)) * kPi));
}

Rgba shadeFlip(const Pass& pass, const Pixel& p) {
  constexpr float grid = kFlipGrid;
  const float cellX = std::floor(p.u * grid);
  const float turn = flipTurn(pass.frame, cellX);
  const bool lit = p.fixed[0] > 0;
  const float squash = pass.shared[static_cast<std::size_t>(std::clamp(int(cellX), 0, int(grid)))];
  const float lx = (fract(p.u * grid) - 0.5f) / std::max(squash, 0.08f), ly = fract(p.v * grid) - 0.5f;
  const float disc = smoothstep(0.44f, 0.38f, std::sqrt(lx * lx + ly * ly));
  const bool faceUp = turn > 0.5f ? !lit : lit;
  const float on[3] = {0.98f, 0.86f, 0.12f}, off[3] = {0.1f, 0.1f, 0.1f};
  const float* face = faceUp ? on : off;
  const float back = 0.03f;
  return withAlpha(mix(back, face[0], disc), mix(back, face[1], disc), mix(back, face[2], disc), p.c.a);
}

// Fixed: the tinted plastic, its ring of bulbs, facets and reflection.
void prepareInsert(const Pass&, const Pixel& p, float* fixed) {
  const float r = unpremultiplied(p.c.r, p.c.a), g = unpremultiplied(p.c.g, p.c.a), b = unpremultiplied(p.c.b, p.c.a);
  const float mean = (r + g + b) / 3;
  fixed[0] = mean + (r - mean) * 1.5f, fixed[1] = mean + (g - mean) * 1.5f, fixed[2] = mean + (b - mean) * 1.5f;
  // Translucent coloured plastic over bulbs that chase outward in rings.
  const float dx = p.u - 0.5f, dy = p.v - 0.5f, d = std::sqrt(dx * dx + dy * dy);
  fixed[3] = std::floor(d * 8);
  fixed[4] = 0.85f + 0.15f * std::abs(std::sin(std::atan2(dy, dx) * 5));
  fixed[5] = std::pow(clamp01(1 - std::abs(p.v - 0.25f) * 5), 3.0f) * 0.25f;  // the glass top's reflection
}

Rgba shadeInsert(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time;
  const float ring = p.fixed[3], facets = p.fixed[4], top = p.fixed[5];
  const float bulb = 0.5f + 0.5f * std::sin(t * 5 + pass.frame.pointerX * 2 - ring * 1.3f);
  const float glow = (0.35f + 0.85f * bulb) * facets;
  const auto tinted = [&](float v) { return clamp01(v * glow + top + 0.05f * bulb); };
  return withAlpha(tinted(p.fixed[0]), tinted(p.fixed[1]), tinted(p.fixed[2]), p.c.a);
}

// Six wax blobs rising and sinking at their own pace: where each is in this frame, and
// its radius squared.
void lavaLampFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  const float t = frame.time;
  for (int i = 0; i < 6; ++i) {
    const float speed = 0.05f + 0.04f * hash(i, 1), phase = hash(i, 2) * 6.283f;
    const float radius = 0.07f + 0.06f * hash(i, 4);
    const auto at = static_cast<std::size_t>(i) * 3;
    shared[at] = 0.2f + 0.6f * hash(i, 3) + 0.06f * std::sin(t * 0.3f + phase);
    shared[at + 1] = 0.5f + 0.42f * std::sin(t * speed * 6.283f + phase);
    shared[at + 2] = radius * radius;
  }
}

// The blobs' field over a row, four pixels at a time.
void lavaLampRow(const Pass& pass, int y, float* moving) {
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    Floats field{};
    for (std::size_t at = 0; at < 18; at += 3) {
      const Floats dx = u - pass.shared[at];
      const float dy = (v - pass.shared[at + 1]) * 0.8f;
      field += pass.shared[at + 2] / (dx * dx + dy * dy + 1e-4f);
    }
    store(moving, x, 1, 0, field);
  });
}

Rgba shadeLavaLamp(const Pass&, const Pixel& p) {
  const float field = p.moving[0];
  const float wax = smoothstep(0.9f, 1.1f, field);
  const float core = smoothstep(1.5f, 3.0f, field);
  float r = unpremultiplied(p.c.r, p.c.a), g = unpremultiplied(p.c.g, p.c.a), b = unpremultiplied(p.c.b, p.c.a);
  // The liquid is the artwork darkened toward violet; the wax glows orange to yellow.
  const float liquid[3] = {r * 0.45f + 0.12f, g * 0.35f + 0.04f, b * 0.5f + 0.18f};
  const float glow[3] = {1.0f, 0.45f + 0.4f * core, 0.1f + 0.3f * core};
  return withAlpha(mix(liquid[0], glow[0], wax), mix(liquid[1], glow[1], wax), mix(liquid[2], glow[2], wax), p.c.a);
}

// The lava's crust plates drift down the icon on a slowly warping flow, and cracks
// between them glow: how much crack, the heat's flicker and the plate's crust.
KD_FINISH_LANES void lavaFlowRow(const Pass& pass, int y, float* moving) {
  const float t = pass.frame.time;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    const Floats warp = fbm(u * 3 + t * 0.05f, Floats{} + (v * 3 - t * 0.11f)) * 0.6f;
    const VoronoiLanes plates = voronoi(u * 7 + warp, (v * 7 - t * 0.35f) + warp, 23);
    store(moving, x, 3, 0, smoothstep(0.18f, 0.0f, plates.f2 - plates.f1));
    store(moving, x, 3, 1, noise(u * 12, Floats{} + (v * 12 - t * 0.8f)));
    store(moving, x, 3, 2, 0.1f + 0.12f * hash(plates.cellX, plates.cellY, 31));
  });
}

Rgba shadeLavaFlow(const Pass&, const Pixel& p) {
  const float crack = p.moving[0], crust = p.moving[2];
  const float heat = clamp01(crack * (0.7f + 0.5f * p.moving[1]) + 0.15f * luminance(p.c));
  const float r = mix(crust * 1.2f, 1.0f, heat), g = mix(crust, 0.25f + 0.6f * heat * heat, heat),
              b = mix(crust * 0.8f, 0.05f + 0.3f * heat * heat * heat, heat);
  return withAlpha(clamp01(r), clamp01(g), clamp01(b), p.c.a);
}

}  // namespace

const Finish glass = finishWithRows<&shadeGlass, Reach::input, &glassRow, 5>(&prepareGlass, 5, &glassFrame);
const Finish lenticular =
    finishWithRows<&shadeLenticular, Reach::canvas, &lenticularRow, 4>(&prepareLenticular, 5, &lenticularFrame);
const Finish classic = finishOf<&shadeClassic>(&prepareClassic, 4);
const Finish stainedGlass = finishOf<&shadeStainedGlass, Reach::input>(&prepareStainedGlass, 6);
const Finish pins = finishWithRows<&shadePins, Reach::input, &pinsRow, 1>(&preparePins, 1);
const Finish flip = finishOf<&shadeFlip, Reach::input>(&prepareFlip, 1, &flipFrame);
const Finish insert = finishOf<&shadeInsert, Reach::input>(&prepareInsert, 6);
const Finish lavaLamp = finishWithRows<&shadeLavaLamp, Reach::input, &lavaLampRow, 1>(nullptr, 0, &lavaLampFrame);
const Finish lavaFlow = finishWithRows<&shadeLavaFlow, Reach::input, &lavaFlowRow, 3>();

}  // namespace kd::finish
