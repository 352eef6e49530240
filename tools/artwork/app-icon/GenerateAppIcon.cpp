// Draws the program's own app icon artwork: the idle icon "Velmora", the stills of the
// basic styles, the base and glyphs under the reward finishes, and the 120-frame
// "Refraction" sprite sheet (12 columns, 10 rows) of the animated style. Run by hand when
// the pictures should change; the build only bundles its output from resources/app-icon/.
//
//   cmake --build build --target kd_generate_app_icon && build/bin/kd_generate_app_icon resources/app-icon
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 256;
constexpr double kPi = 3.14159265358979;

// The icon's plate: a rounded square with a margin, as the program's icons share.
QPainterPath plate(double side) {
  QPainterPath path;
  const double inset = side * 0.09;
  path.addRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), side * 0.2, side * 0.2);
  return path;
}

// The drop: the program's mark, a drop falling into a ring of light.
QPainterPath drop(double side) {
  QPainterPath path;
  const double cx = side / 2, top = side * 0.22, bottom = side * 0.74, r = side * 0.17;
  path.moveTo(cx, top);
  path.cubicTo(cx + r * 0.35, top + r * 0.9, cx + r * 1.05, bottom - r * 1.4, cx + r, bottom - r);
  path.arcTo(QRectF(cx - r, bottom - 2 * r, 2 * r, 2 * r), 0, -180);
  path.cubicTo(cx - r * 1.05, bottom - r * 1.4, cx - r * 0.35, top + r * 0.9, cx, top);
  path.closeSubpath();
  return path;
}

QImage canvas(int side = kSide) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void paint(QImage& image, const std::function<void(QPainter&, double)>& draw) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter, image.width());
}

// `fill` the drop's half height from the bottom, in glass over a deep plate.
QImage halfGlass(double phase, double fillLevel) {
  QImage image = canvas();
  paint(image, [&](QPainter& p, double side) {
    QLinearGradient back(0, 0, side, side);
    back.setColorAt(0, QColor(24, 36, 74));
    back.setColorAt(1, QColor(58, 22, 86));
    p.fillPath(plate(side), back);
    const QPainterPath mark = drop(side);
    p.fillPath(mark, QColor(255, 255, 255, 46));
    // The liquid inside the drop, its surface rocking with the phase.
    QPainterPath liquid;
    const double level = side * (0.74 - 0.5 * fillLevel);
    liquid.moveTo(0, level);
    for (int x = 0; x <= 32; ++x) {
      const double u = x / 32.0;
      liquid.lineTo(u * side, level + std::sin(u * 2 * kPi + phase) * side * 0.018);
    }
    liquid.lineTo(side, side);
    liquid.lineTo(0, side);
    liquid.closeSubpath();
    QLinearGradient water(0, level, 0, side * 0.74);
    water.setColorAt(0, QColor::fromHsvF(float(std::fmod(0.52 + phase / (2 * kPi) * 0.15, 1.0)), 0.7f, 1.0f));
    water.setColorAt(1, QColor(40, 90, 220));
    p.fillPath(mark.intersected(liquid), water);
    p.setPen(QPen(QColor(255, 255, 255, 200), side * 0.014));
    p.drawPath(mark);
    // A glint that travels round the drop.
    const QPointF glint(side / 2 + std::cos(phase) * side * 0.08, side * 0.5 + std::sin(phase) * side * 0.1);
    QRadialGradient shine(glint, side * 0.07);
    shine.setColorAt(0, QColor(255, 255, 255, 170));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(mark, shine);
  });
  return image;
}

QImage styled(const QColor& top, const QColor& bottom, const QColor& markFill, const QColor& stroke, bool rough) {
  QImage image = canvas();
  paint(image, [&](QPainter& p, double side) {
    QLinearGradient back(0, 0, 0, side);
    back.setColorAt(0, top);
    back.setColorAt(1, bottom);
    p.fillPath(plate(side), back);
    p.fillPath(drop(side), markFill);
    p.setPen(QPen(stroke, side * (rough ? 0.022 : 0.012), rough ? Qt::DashDotLine : Qt::SolidLine, Qt::RoundCap));
    p.drawPath(drop(side));
  });
  return image;
}

QImage spectrum() {
  QImage image = canvas();
  paint(image, [](QPainter& p, double side) {
    QLinearGradient back(0, 0, side, 0);
    for (int i = 0; i <= 6; ++i) back.setColorAt(i / 6.0, QColor::fromHsvF(float(i) / 7, 0.55f, 0.95f));
    p.fillPath(plate(side), back);
    p.fillPath(drop(side), Qt::white);
  });
  return image;
}

QImage glyph(bool color) {
  QImage image = canvas();
  paint(image, [&](QPainter& p, double side) {
    if (color) {
      QLinearGradient fill(0, side * 0.2, 0, side * 0.75);
      fill.setColorAt(0, QColor(120, 220, 255));
      fill.setColorAt(1, QColor(150, 70, 240));
      p.fillPath(drop(side), fill);
    } else {
      p.fillPath(drop(side), QColor(255, 255, 255, 235));
    }
  });
  return image;
}

QImage base() {
  QImage image = canvas();
  paint(image, [](QPainter& p, double side) {
    QLinearGradient back(0, 0, side, side);
    back.setColorAt(0, QColor(70, 70, 80));
    back.setColorAt(1, QColor(28, 28, 34));
    p.fillPath(plate(side), back);
  });
  return image;
}

// Each of the 120 cells one step of the drop's liquid rocking, a full turn over the loop.
QImage refraction(int cell) {
  QImage sheet(cell * 12, cell * 10, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int i = 0; i < 120; ++i) {
    const double phase = 2 * kPi * i / 120.0;
    const QImage frame = halfGlass(phase, 0.5 + 0.12 * std::sin(phase));
    // The frame's plate fills the cell: the program draws cells inside a margin.
    const QRectF plateBox(kSide * 0.09, kSide * 0.09, kSide * 0.82, kSide * 0.82);
    const int column = i % 12;
    const int row = i / 12;
    painter.drawImage(QRectF(QRect(column * cell, row * cell, cell, cell)), frame, plateBox);
  }
  return sheet;
}

bool save(const QImage& image, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  if (image.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fputs("usage: kd_generate_app_icon <resources/app-icon folder>\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString variants = folder + "/AppIconVariants/";
  bool ok = save(halfGlass(0.6, 0.5), folder + "/Velmora.png");
  ok &= save(styled(QColor(210, 235, 250), QColor(150, 190, 225), QColor(255, 255, 255, 120), Qt::white, false),
             variants + "glass.png");
  ok &= save(spectrum(), variants + "flat.png");
  ok &= save(styled(QColor(245, 240, 228), QColor(225, 218, 200), QColor(20, 20, 28), QColor(20, 20, 28), false),
             variants + "ink.png");
  ok &= save(styled(QColor(40, 58, 50), QColor(28, 40, 34), QColor(0, 0, 0, 0), QColor(240, 240, 230), true),
             variants + "chalk.png");
  ok &= save(base(), variants + "mixtape-base.png");
  ok &= save(glyph(false), variants + "mono-glyph.png");
  ok &= save(glyph(true), variants + "color-glyph.png");
  ok &= save(refraction(128), folder + "/DockAnimations/Refraction.png");
  return ok ? 0 : 1;
}
