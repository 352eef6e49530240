// The finishes of surface materials: printed paper, brass, stone, embroidery, cut paper,
// molded plastic, glazed ceramic and the two leathers.
#include "shaders/render/FinishPass.h"

namespace kd::finish {

namespace {

// The input's un-premultiplied colour.
void colourOf(const Rgba& c, float& r, float& g, float& b) {
  r = unpremultiplied(c.r, c.a), g = unpremultiplied(c.g, c.a), b = unpremultiplied(c.b, c.a);
}

// A light that sweeps slowly across, for the sheen of a surface: 0…1 over a row, four
// pixels at a time, `width` its sharpness, following the pointer if `followsPointer`.
// Its place in the frame is `sweepFrame`'s.
template <int width, bool followsPointer>
void sweepRow(const Pass& pass, int y, float* moving) {
  const float swing = pass.shared[0], pointer = followsPointer ? pass.frame.pointerX : 0;
  forRowLanes(pass, y, [&](int x, Floats u, float v) {
    const Floats d = (u + v) * 0.5f - 0.5f - 0.35f * swing - pointer * 0.3f;
    store(moving, x, 1, 0, exp(-d * d * float(width)));
  });
}
void sweepFrame(const FinishFrame& frame, std::array<float, 24>& shared) { shared[0] = std::sin(frame.time * 0.7f); }

// Fixed: the inked paper.
void preparePrintPaper(const Pass&, const Pixel& p, float* fixed) {
  float r, g, b;
  colourOf(p.c, r, g, b);
  // A halftone screen at 45°: dots grow with the ink's darkness.
  const float cells = 34;
  const float su = (p.u + p.v) * 0.7071f * cells, sv = (p.v - p.u) * 0.7071f * cells;
  const float dx = fract(su) - 0.5f, dy = fract(sv) - 0.5f;
  const float ink = 1 - luminance(p.c);
  const float dot = smoothstep(0.05f, -0.05f, std::sqrt(dx * dx + dy * dy) - std::sqrt(ink) * 0.62f);
  const float fibre = 0.92f + 0.06f * fbm(p.u * 40, p.v * 40) + 0.02f * noise(p.u * 300, p.v * 8);
  const float paper[3] = {0.97f * fibre, 0.95f * fibre, 0.9f * fibre};
  fixed[0] = mix(paper[0], r * 0.9f, dot), fixed[1] = mix(paper[1], g * 0.9f, dot);
  fixed[2] = mix(paper[2], b * 0.9f, dot);
  // The light's waves run along u + v: their sine is that of a place plus a time.
  fixed[3] = std::sin((p.u + p.v) * 4), fixed[4] = std::cos((p.u + p.v) * 4);
}

void printPaperFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  const float b = frame.pointerX - frame.time * 1.2f;
  shared[0] = std::sin(b), shared[1] = std::cos(b);
}

Rgba shadePrintPaper(const Pass& pass, const Pixel& p) {
  const float light = 1 + 0.07f * (p.fixed[3] * pass.shared[1] + p.fixed[4] * pass.shared[0]);
  const float* inked = p.fixed;
  return withAlpha(clamp01(inked[0] * light), clamp01(inked[1] * light), clamp01(inked[2] * light), p.c.a);
}

// Fixed: the engraved, tarnished metal before its highlight.
void prepareBrass(const Pass& pass, const Pixel& p, float* fixed) {
  const float l = luminance(p.c);
  // Engraved hatching where the artwork is dark, and a green patina in the hollows.
  const float hatch = smoothstep(0.3f, 0.0f, l) * (0.5f + 0.5f * std::sin((p.u - p.v) * 240));
  const float patina = smoothstep(0.55f, 0.75f, fbm(p.u * 6, p.v * 6)) * (1 - l) * 0.5f;
  const float lit = clamp01(0.35f + 0.45f * l + relief(pass, p, 2.3f, 2) * 1.5f - hatch * 0.25f);
  fixed[0] = mix(0.42f + 0.5f * lit, 0.35f, patina);
  fixed[1] = mix(0.3f + 0.4f * lit, 0.55f, patina);
  fixed[2] = mix(0.12f + 0.16f * lit, 0.45f, patina);
}

Rgba shadeBrass(const Pass&, const Pixel& p) {
  const float specular = p.moving[0] * 0.45f;
  return withAlpha(clamp01(p.fixed[0] + specular), clamp01(p.fixed[1] + specular * 0.9f),
                   clamp01(p.fixed[2] + specular * 0.6f), p.c.a);
}

// Fixed: the rock shaded by the artwork, and the artwork's colour.
void prepareStone(const Pass& pass, const Pixel& p, float* fixed) {
  float rock;
  if (pass.hasMaterial()) {
    const Rgba m = pass.material(p.u * 1.3f, p.v * 1.3f);
    rock = (m.r + m.g + m.b) / 3;
  } else {
    rock = 0.35f + 0.4f * fbm(p.u * 9, p.v * 9) + 0.15f * noise(p.u * 60, p.v * 60);
  }
  fixed[0] = rock * (0.75f + 0.35f * luminance(p.c));
  colourOf(p.c, fixed[1], fixed[2], fixed[3]);
}

// The artwork chiselled into the rock, lit from a slowly turning sun.
void stoneFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  lightFrom(0.6f + 0.5f * std::sin(frame.time * 0.5f) + frame.pointerX, shared);
}

void stoneRow(const Pass& pass, int y, float* moving) {
  reliefRow(pass, y, pass.shared[0], pass.shared[1], 2.5f, moving, 1, 0);
}

Rgba shadeStone(const Pass&, const Pixel& p) {
  const float cut = p.moving[0] * 1.6f;
  const float r = p.fixed[1], g = p.fixed[2], b = p.fixed[3];
  const float stain = 0.18f;
  const float base = clamp01(p.fixed[0] + cut);
  return withAlpha(clamp01(mix(base * 1.02f, r * base, stain)), clamp01(mix(base, g * base, stain)),
                   clamp01(mix(base * 0.94f, b * base, stain)), p.c.a);
}

// Fixed: the dyed thread and where a stitch lies.
void prepareEmbroidery(const Pass& pass, const Pixel& p, float* fixed) {
  const Rgba grain = pass.reverse(p.u, p.v);
  const float c = grain.r * 2 - 1, s = grain.g * 2 - 1;
  const float along = p.u * c + p.v * s, across = -p.u * s + p.v * c;
  // Satin stitches laid across the region's direction, in staggered rows.
  const float row = std::floor(along * 16);
  const float stitch = fract(across * 70 + hash(int(row), 3) * 0.5f);
  const float thread = 0.55f + 0.45f * std::sin(stitch * kPi);
  const float gap = smoothstep(0.0f, 0.08f, fract(along * 16)) * smoothstep(1.0f, 0.92f, fract(along * 16));
  float r, g, b;
  colourOf(p.c, r, g, b);
  // Thread colours come in a few dyes.
  const auto dye = [](float v) { return std::round(v * 5) / 5; };
  const float k = thread * (0.7f + 0.3f * gap);
  fixed[0] = dye(r) * k, fixed[1] = dye(g) * k, fixed[2] = dye(b) * k, fixed[3] = stitch;
}

Rgba shadeEmbroidery(const Pass& pass, const Pixel& p) {
  const float t = pass.frame.time, stitch = p.fixed[3];
  const float sheen = 0.12f * power<6>(std::max(0.0f, std::sin(stitch * kPi * 2 + t * 1.3f)));
  return withAlpha(clamp01(p.fixed[0] + sheen), clamp01(p.fixed[1] + sheen), clamp01(p.fixed[2] + sheen), p.c.a);
}

// Four sheets by brightness; a sheet casts a shadow on the one below it.
float sheetOf(float luminance) { return std::floor(std::min(luminance, 0.999f) * 4); }

// Fixed: the sheet, its fibres and its flat colour.
void prepareCutPaper(const Pass& pass, const Pixel& p, float* fixed) {
  const float here = sheetOf(lumAt(pass, p.u, p.v));
  float r, g, b;
  colourOf(p.c, r, g, b);
  const float fibre = 0.94f + 0.06f * fbm(p.u * 50, p.v * 50);
  fixed[0] = here, fixed[1] = (0.55f + here * 0.15f) * fibre;
  const auto flat = [](float v) { return std::round(v * 3) / 3 * 0.6f; };
  fixed[2] = flat(r), fixed[3] = flat(g), fixed[4] = flat(b);
  // The light's waves run along u + v: their sine is that of a place plus a time.
  fixed[5] = std::sin((p.u + p.v) * 3), fixed[6] = std::cos((p.u + p.v) * 3);
}

// Where the light comes from, and the time's part of its waves.
void cutPaperFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  lightFrom(2.2f + 0.8f * std::sin(frame.time * 0.8f) + frame.pointerX * 0.5f, shared);
  shared[2] = std::sin(frame.time * -1.1f), shared[3] = std::cos(frame.time * -1.1f);
}

// The luminance toward the light over a row, whose sheet may shade the pixel.
void cutPaperRow(const Pass& pass, int y, float* moving) {
  const float reach = pass.pixel * 4.5f;
  const float dx = pass.shared[0] * reach, dy = pass.shared[1] * reach;
  forRowLanes(pass, y, [&](int x, Floats u, float v) { store(moving, x, 1, 0, lumAt(pass, u + dx, v + dy)); });
}

Rgba shadeCutPaper(const Pass& pass, const Pixel& p) {
  const float here = p.fixed[0];
  const float shadow = sheetOf(p.moving[0]) > here ? 0.72f : 1;
  const float light = 1 + 0.06f * (p.fixed[5] * pass.shared[3] + p.fixed[6] * pass.shared[2]);
  const float tone = p.fixed[1] * shadow * light;
  return withAlpha(clamp01(p.fixed[2] + tone * 0.45f), clamp01(p.fixed[3] + tone * 0.45f),
                   clamp01(p.fixed[4] + tone * 0.45f), p.c.a);
}

// Fixed: the dyed resin and the shape's slope.
void preparePlastic(const Pass& pass, const Pixel& p, float* fixed) {
  // Soft, rounded forms: colour and shape from a blurred picture.
  const int soft = pass.levelAcross(24);
  const Rgba blurred = pass.inputAt(soft, p.u, p.v);
  const float d = 0.04f;
  const float nx = pass.inputAt(soft, p.u - d, p.v).a - pass.inputAt(soft, p.u + d, p.v).a;
  const float ny = pass.inputAt(soft, p.u, p.v - d).a - pass.inputAt(soft, p.u, p.v + d).a;
  float r, g, b;
  colourOf(mix(p.c, blurred, 0.5f), r, g, b);
  const float m = std::max({r, g, b, 0.01f}), mn = std::min({r, g, b});
  // Saturated like dyed resin.
  const auto dye = [&](float v) { return clamp01(mn * 0.6f + (v - mn) * 1.35f + (m - mn) * 0.1f) * 0.9f + 0.05f; };
  fixed[0] = dye(r), fixed[1] = dye(g), fixed[2] = dye(b), fixed[3] = nx, fixed[4] = ny;
}

// The sweep's place and the light's direction.
void plasticFrame(const FinishFrame& frame, std::array<float, 24>& shared) {
  sweepFrame(frame, shared);
  shared[1] = std::cos(frame.time * 0.6f + frame.pointerX);
}

Rgba shadePlastic(const Pass& pass, const Pixel& p) {
  const float nx = p.fixed[3], ny = p.fixed[4];
  const float lx = pass.shared[1], ly = -0.8f;
  const float specular = power<8>(clamp01(0.5f + (nx * lx + ny * ly) * 1.4f)) * 0.7f + p.moving[0] * 0.25f;
  return withAlpha(clamp01(p.fixed[0] + specular), clamp01(p.fixed[1] + specular), clamp01(p.fixed[2] + specular),
                   p.c.a);
}

// Fixed: the glazed colour, crackled and pooled, and the glaze's top light.
void prepareCeramic(const Pass& pass, const Pixel& p, float* fixed) {
  const Voronoi crackle = voronoi(p.u * 9, p.v * 9, 41);
  const float crack = smoothstep(0.05f, 0.0f, crackle.f2 - crackle.f1) * 0.35f;
  // Glaze pools darker at the edges of shapes.
  const float pool = clamp01(std::abs(relief(pass, p, 0.8f, 3)) * 2.5f);
  float r, g, b;
  colourOf(p.c, r, g, b);
  const auto glaze = [&](float v) { return v * (0.92f - pool * 0.4f) * (1 - crack); };
  fixed[0] = glaze(r * 0.95f + 0.03f), fixed[1] = glaze(g * 0.95f + 0.03f), fixed[2] = glaze(b * 0.9f + 0.06f);
  fixed[3] = 0.15f * std::pow(1 - p.v, 6.0f);
}

Rgba shadeCeramic(const Pass&, const Pixel& p) {
  const float specular = p.moving[0] * 0.5f + p.fixed[3];
  const auto glaze = [&](float v) { return clamp01(v + specular + 0.04f); };
  return withAlpha(glaze(p.fixed[0]), glaze(p.fixed[1]), glaze(p.fixed[2]), p.c.a);
}

// Fixed: the stamped hide's shade, and its grain.
void prepareHide(const Pass& pass, const Pixel& p, float* fixed) {
  float grain;
  if (pass.hasMaterial()) {
    const Rgba m = pass.material(p.u * 1.5f, p.v * 1.5f);
    grain = (m.r + m.g + m.b) / 3;
  } else {
    const Voronoi pebble = voronoi(p.u * 40, p.v * 40, 77);
    grain = 0.55f + 0.45f * smoothstep(0.0f, 0.35f, pebble.f2 - pebble.f1);
  }
  // The artwork is stamped in: its edges pressed darker, its shading raised.
  const float tooled = relief(pass, p, 2.4f, 2) * 2.2f;
  const float pressed = clamp01(std::abs(relief(pass, p, 0.8f, 1.5f)) * 3);
  fixed[0] = clamp01(0.35f + 0.55f * luminance(p.c) * grain + tooled - pressed * 0.35f);
  fixed[1] = grain;
}

Rgba hide(const Pixel& p, const float dark[3], const float light[3]) {
  const float k = p.fixed[0], grain = p.fixed[1];
  const float specular = p.moving[0] * 0.12f * grain;
  return withAlpha(clamp01(mix(dark[0], light[0], k) + specular), clamp01(mix(dark[1], light[1], k) + specular),
                   clamp01(mix(dark[2], light[2], k) + specular), p.c.a);
}

Rgba shadeLeather(const Pass&, const Pixel& p) {
  static constexpr float dark[3] = {0.16f, 0.08f, 0.04f}, light[3] = {0.62f, 0.36f, 0.18f};
  return hide(p, dark, light);
}

Rgba shadeLightLeather(const Pass&, const Pixel& p) {
  static constexpr float dark[3] = {0.5f, 0.36f, 0.22f}, light[3] = {0.96f, 0.86f, 0.7f};
  return hide(p, dark, light);
}

}  // namespace

const Finish printPaper = finishOf<&shadePrintPaper, Reach::input>(&preparePrintPaper, 5, &printPaperFrame);
const Finish brass = finishWithRows<&shadeBrass, Reach::input, &sweepRow<18, true>, 1>(&prepareBrass, 3, &sweepFrame);
const Finish stone = finishWithRows<&shadeStone, Reach::input, &stoneRow, 1>(&prepareStone, 4, &stoneFrame);
const Finish embroidery = finishOf<&shadeEmbroidery, Reach::input>(&prepareEmbroidery, 4);
const Finish cutPaper =
    finishWithRows<&shadeCutPaper, Reach::input, &cutPaperRow, 1>(&prepareCutPaper, 7, &cutPaperFrame);
const Finish plastic =
    finishWithRows<&shadePlastic, Reach::input, &sweepRow<30, false>, 1>(&preparePlastic, 5, &plasticFrame);
const Finish ceramic =
    finishWithRows<&shadeCeramic, Reach::input, &sweepRow<40, true>, 1>(&prepareCeramic, 4, &sweepFrame);
const Finish leather =
    finishWithRows<&shadeLeather, Reach::input, &sweepRow<12, true>, 1>(&prepareHide, 2, &sweepFrame);
const Finish lightLeather =
    finishWithRows<&shadeLightLeather, Reach::input, &sweepRow<12, true>, 1>(&prepareHide, 2, &sweepFrame);

}  // namespace kd::finish
