// Draws the decoration sprites (foliage, eye white, barricade, snowflake, light bulbs) as
// PNG files into the folder given on the command line. Run by hand when the artwork
// changes; its output is committed under resources/dressup/ and the build never runs it.
//
//   g++ -std=c++20 -fPIC GenerateDressUp.cpp $(pkg-config --cflags --libs Qt6Gui) -o generate
//   QT_QPA_PLATFORM=offscreen ./generate ../../../resources/dressup/DressUpMaterials
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double pi = 3.14159265358979323846;

// A transparent canvas with antialiasing; every sprite is drawn in its own pixel grid.
void save(const QString& folder, const QString& name, int width, int height,
          const std::function<void(QPainter&)>& draw) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    draw(p);
  }
  const QString path = folder + "/" + name + ".png";
  if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// A leaf of `length` pointing along `angle` (radians), its base at `base`.
void leaf(QPainter& p, QPointF base, double angle, double length, double width, QColor colour, bool heart) {
  p.save();
  p.translate(base);
  p.rotate(angle * 180 / pi);
  QPainterPath path;
  path.moveTo(0, 0);
  if (heart) {
    path.cubicTo(length * 0.1, -width, length * 0.7, -width * 0.9, length, 0);
    path.cubicTo(length * 0.7, width * 0.9, length * 0.1, width, 0, 0);
  } else {
    path.quadTo(length * 0.5, -width, length, 0);
    path.quadTo(length * 0.5, width, 0, 0);
  }
  QLinearGradient shade(0, -width, 0, width);
  shade.setColorAt(0, colour.lighter(130));
  shade.setColorAt(1, colour.darker(125));
  p.fillPath(path, shade);
  p.setPen(QPen(colour.darker(160), std::max(0.8, width * 0.08)));
  p.drawLine(QPointF(0, 0), QPointF(length * 0.85, 0));
  p.restore();
}

void ivy(QPainter& p) {
  // A vine trailing from the upper left corner down and to the right.
  QPainterPath vine;
  vine.moveTo(6, 10);
  vine.cubicTo(50, 20, 70, 60, 88, 92);
  vine.cubicTo(98, 108, 112, 112, 126, 118);
  p.setPen(QPen(QColor(92, 70, 40), 3.2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(vine);
  for (int i = 0; i < 11; ++i) {
    const double t = 0.04 + i * 0.09;
    const QPointF at = vine.pointAtPercent(t);
    const double side = (i % 2 ? 1 : -1);
    const double angle = vine.angleAtPercent(t) * -pi / 180 + side * 1.1;
    const QColor green = QColor::fromHsvF(0.30 + 0.02 * (i % 3), 0.75, 0.42 + 0.05 * (i % 4));
    leaf(p, at, angle, 22 - i * 0.6, 11, green, true);
  }
}

void pine(QPainter& p) {
  // A fir branch from the upper right corner towards the lower left, with cones.
  const QPointF from(104, 6), to(12, 84);
  p.setPen(QPen(QColor(96, 64, 36), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  for (int i = 0; i < 34; ++i) {
    const double t = 0.03 + i * 0.028;
    const QPointF at = from + (to - from) * t;
    for (int side : {-1, 1}) {
      const QColor needle = QColor::fromHsvF(0.40, 0.8, 0.30 + 0.03 * (i % 5));
      p.setPen(QPen(needle, 2.2, Qt::SolidLine, Qt::RoundCap));
      const double a = angle + side * 0.9;
      const double len = 16 - std::abs(t - 0.45) * 10;
      p.drawLine(at, at + QPointF(std::cos(a), std::sin(a)) * len);
    }
  }
  for (QPointF cone : {QPointF(58, 52), QPointF(70, 50)}) {
    QRadialGradient brown(cone + QPointF(-2, -3), 9);
    brown.setColorAt(0, QColor(170, 110, 60));
    brown.setColorAt(1, QColor(90, 52, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(brown);
    p.drawEllipse(cone, 6, 9);
  }
}

void laurels(QPainter& p) {
  // Two branches curving up from a bow at the bottom centre, leaving the middle open.
  const QPointF bow(96, 128);
  for (int side : {-1, 1}) {
    QPainterPath stem;
    stem.moveTo(bow);
    stem.cubicTo(96 + side * 80, 124, 96 + side * 92, 60, 96 + side * 80, 8);
    p.setPen(QPen(QColor(120, 110, 40), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    for (int i = 0; i < 12; ++i) {
      const double t = 0.06 + i * 0.078;
      const QPointF at = stem.pointAtPercent(t);
      const double dir = stem.angleAtPercent(t) * -pi / 180;
      const QColor green = QColor::fromHsvF(0.22, 0.7, 0.55);
      leaf(p, at, dir + 0.7, 18, 6, green, false);
      leaf(p, at, dir - 0.7, 18, 6, green.darker(110), false);
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 50));
  p.drawEllipse(bow, 9, 7);
}

void eye(QPainter& p) {
  QRadialGradient white(QPointF(38, 42), 62);
  white.setColorAt(0, QColor(255, 255, 255));
  white.setColorAt(0.8, QColor(236, 238, 242));
  white.setColorAt(1, QColor(200, 204, 212));
  p.setPen(QPen(QColor(60, 60, 70), 3));
  p.setBrush(white);
  p.drawEllipse(QRectF(2, 2, 84, 106));
}

void barricade(QPainter& p) {
  // Two legs, a board striped orange and white, and a lamp on the left post.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 70, 76));
  p.drawRect(QRectF(22, 40, 12, 62));
  p.drawRect(QRectF(162, 40, 12, 62));
  p.drawRect(QRectF(10, 94, 36, 8));
  p.drawRect(QRectF(150, 94, 36, 8));
  const QRectF board(4, 34, 188, 34);
  p.save();
  p.setClipRect(board);
  p.fillRect(board, Qt::white);
  p.setBrush(QColor(240, 110, 20));
  for (int i = -2; i < 12; ++i) {
    QPolygonF stripe;
    stripe << QPointF(i * 24, 68) << QPointF(i * 24 + 12, 68) << QPointF(i * 24 + 46, 34) << QPointF(i * 24 + 34, 34);
    p.drawPolygon(stripe);
  }
  p.restore();
  p.setPen(QPen(QColor(40, 40, 44), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(board);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(50, 50, 54));
  p.drawRect(QRectF(16, 24, 10, 12));
  QRadialGradient lamp(QPointF(21, 16), 11);
  lamp.setColorAt(0, QColor(255, 236, 150));
  lamp.setColorAt(1, QColor(240, 150, 20));
  p.setBrush(lamp);
  p.drawEllipse(QPointF(21, 16), 10, 10);
}

void snowflake(QPainter& p) {
  p.translate(16, 16);
  p.setPen(QPen(QColor(255, 255, 255), 2.4, Qt::SolidLine, Qt::RoundCap));
  for (int arm = 0; arm < 6; ++arm) {
    p.save();
    p.rotate(arm * 60);
    p.drawLine(QPointF(0, 0), QPointF(0, -13));
    p.drawLine(QPointF(0, -8), QPointF(-4, -11));
    p.drawLine(QPointF(0, -8), QPointF(4, -11));
    p.restore();
  }
}

// A bulb hanging from its socket at the top centre; lit bulbs glow from the inside.
void bulb(QPainter& p, QColor colour, bool lit) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(34, 70, 40));
  p.drawRoundedRect(QRectF(12, 0, 19, 20), 4, 4);
  QPainterPath glass;
  glass.moveTo(14, 18);
  glass.cubicTo(2, 36, 2, 70, 21.5, 86);
  glass.cubicTo(41, 70, 41, 36, 29, 18);
  glass.closeSubpath();
  QRadialGradient fill(QPointF(17, 44), 40);
  if (lit) {
    fill.setColorAt(0, QColor(255, 255, 240));
    fill.setColorAt(0.35, colour.lighter(140));
    fill.setColorAt(1, colour);
  } else {
    fill.setColorAt(0, colour.lighter(115));
    fill.setColorAt(1, colour.darker(190));
  }
  p.fillPath(glass, fill);
  p.setBrush(QColor(255, 255, 255, lit ? 200 : 110));
  p.drawEllipse(QPointF(15, 40), 3, 7);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  // Each sprite keeps the aspect ratio of the rectangle the decorations draw it into.
  save(out, "ivy", 132, 128, ivy);
  save(out, "pine", 106, 98, pine);
  save(out, "laurels", 192, 140, laurels);
  save(out, "eye", 88, 110, eye);
  save(out, "barricade", 196, 103, barricade);
  save(out, "snow", 32, 32, snowflake);
  const struct {
    const char* name;
    QColor colour;
  } bulbs[] = {{"red", QColor(226, 36, 40)},
               {"amber", QColor(250, 170, 30)},
               {"green", QColor(40, 190, 70)},
               {"blue", QColor(40, 110, 240)}};
  for (const auto& b : bulbs) {
    save(out, QString("bulb-%1").arg(b.name), 43, 87, [&](QPainter& p) { bulb(p, b.colour, false); });
    save(out, QString("bulb-%1-lit").arg(b.name), 43, 87, [&](QPainter& p) { bulb(p, b.colour, true); });
  }
  return 0;
}
