// Draws the shader finishes' material pictures: wood veneer, a rock face, a meadow and a
// leather hide, each tiling seamlessly (the finishes repeat them). Run by hand when the
// pictures should change; the build only bundles its output from resources/shaders/.
//
//   cmake --build build --target kd_generate_materials && build/bin/kd_generate_materials resources/shaders
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 512;

float hash(int x, int y, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffff) / 16777216.0f;
}

int wrap(int v, int period) { return ((v % period) + period) % period; }

// Value noise over a lattice of `period` cells across the tile, so that it repeats.
float noise(float x, float y, int period, int salt) {
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const float tx = x - ix, ty = y - iy;
  const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const auto h = [&](int i, int j) { return hash(wrap(i, period), wrap(j, period), salt); };
  const float top = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * sx;
  const float bottom = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Octaves of noise on the unit tile (u, v in 0…1), starting at `cells` across.
float fbm(float u, float v, int cells, int octaves, int salt) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= 0.5f) {
    sum += noise(u * cells, v * cells, cells, salt + o) * amplitude;
    total += amplitude;
  }
  return sum / total;
}

// Distances to the nearest and second-nearest jittered point of `cells` across, tiled.
void cellular(float u, float v, int cells, int salt, float& f1, float& f2) {
  const float x = u * cells, y = v * cells;
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  f1 = f2 = 9;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const int cx = ix + i, cy = iy + j;
      const float px = cx + hash(wrap(cx, cells), wrap(cy, cells), salt);
      const float py = cy + hash(wrap(cx, cells), wrap(cy, cells), salt + 1);
      const float d = std::hypot(px - x, py - y);
      if (d < f1)
        f2 = f1, f1 = d;
      else if (d < f2)
        f2 = d;
    }
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

QImage draw(const std::function<QColor(float u, float v)>& texel) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) image.setPixel(x, y, texel((x + 0.5f) / kSide, (y + 0.5f) / kSide).rgb());
  return image;
}

QColor veneer(float u, float v) {
  // Long fibres along u, rings warped by slow noise.
  const float warp = fbm(u, v, 3, 4, 10) * 4;
  const float ring = std::sin((v * 18 + warp) * 3.14159f * 2) * 0.5f + 0.5f;
  const float fibre = fbm(u * 0.25f, v * 8, 4, 3, 20);
  const float k = clamp01(0.35f + 0.4f * ring * ring + 0.25f * fibre);
  return QColor::fromRgbF(0.45f + 0.4f * k, 0.28f + 0.3f * k, 0.15f + 0.17f * k);
}

QColor rockFace(float u, float v) {
  float f1, f2;
  cellular(u, v, 6, 30, f1, f2);
  const float crack = clamp01((f2 - f1) * 6);
  const float grain = fbm(u, v, 8, 5, 40);
  const float k = clamp01(0.25f + 0.55f * grain) * (0.55f + 0.45f * crack);
  return QColor::fromRgbF(k * 1.02f, k, k * 0.95f);
}

QColor meadow(float u, float v) {
  // Short upright blades: noise stretched tall, over a darker soil of green.
  const float blades = fbm(u * 6, v * 0.6f, 16, 3, 50);
  const float patches = fbm(u, v, 4, 3, 60);
  const float k = clamp01(0.3f + 0.7f * blades * blades);
  return QColor::fromRgbF(clamp01(0.15f + 0.25f * k * patches), clamp01(0.35f + 0.45f * k), clamp01(0.1f + 0.12f * k));
}

QColor hide(float u, float v) {
  // Pebbled grain: cells with creases between them.
  float f1, f2;
  cellular(u, v, 48, 70, f1, f2);
  const float crease = clamp01((f2 - f1) * 3.5f);
  const float mottle = fbm(u, v, 6, 4, 80);
  const float k = clamp01(0.35f + 0.45f * crease + 0.2f * mottle);
  return QColor::fromRgbF(k, k * 0.97f, k * 0.93f);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = draw(veneer).save(out.filePath("Veneer.jpg"), "JPG", 88);
  ok = draw(rockFace).save(out.filePath("RockFace.jpg"), "JPG", 88) && ok;
  ok = draw(meadow).save(out.filePath("Meadow.jpg"), "JPG", 88) && ok;
  ok = draw(hide).convertToFormat(QImage::Format_Grayscale8).save(out.filePath("Hide.png"), "PNG") && ok;
  return ok ? 0 : 1;
}
