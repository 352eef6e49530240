// Draws the Safari compass artwork: for each set its case (with the dial) and its needle,
// the Water set's empty bowl and cork, and the whole juice compass the procedural looks cut
// their needle from. Every picture is laid out on the 512-unit canvas (origin bottom left)
// at the places the compass record fixes. Run by hand when the artwork changes; its output
// is committed under resources/safari/ and the build never runs it.
//
//   g++ -std=c++20 -fPIC GenerateSafari.cpp $(pkg-config --cflags --libs Qt6Gui) -o generate
//   QT_QPA_PLATFORM=offscreen ./generate ../../../resources/safari
#include <QColor>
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

constexpr double kTop = 481.68;
const QRectF kCase(29.865, 30.32, 452.27, 451.36);
constexpr int kPixels = 256;  // the case and needle pictures, stretched over the case rectangle

struct Set {
  const char* name;
  double dx, dy, diameter, needle, sx, sy;
  QColor body, face, marks, point, tail;
};

// The places of the record's geometry table, and each set's own colours.
const Set kSets[] = {
    {"classic", 227.045, 210.665, 348.53, 177, 223.86, 208.39, QColor(214, 206, 190), QColor(246, 240, 226),
     QColor(60, 50, 40), QColor(200, 30, 30), QColor(40, 40, 48)},
    {"army", 227.045, 210.21, 345.8, 176, 227.5, 204.75, QColor(86, 98, 58), QColor(32, 36, 28), QColor(210, 220, 170),
     QColor(230, 220, 120), QColor(160, 170, 140)},
    {"gps", 224.315, 252.525, 157.43, 33, 224.77, 252.98, QColor(60, 64, 72), QColor(20, 40, 30), QColor(110, 255, 170),
     QColor(110, 255, 170), QColor(60, 120, 90)},
    {"water", 228.865, 209.3, 347.62, 182, 232.05, 216.58, QColor(70, 110, 150), QColor(40, 150, 210),
     QColor(230, 245, 255), QColor(235, 70, 50), QColor(240, 240, 240)},
    {"flight", 225.225, 215.67, 347.62, 203, 225.225, 214.76, QColor(44, 46, 52), QColor(14, 16, 20),
     QColor(240, 240, 240), QColor(255, 160, 30), QColor(230, 230, 230)},
    {"earth", 227.045, 210.665, 348.53, 177, 223.86, 208.39, QColor(120, 86, 52), QColor(40, 110, 180),
     QColor(250, 250, 250), QColor(220, 40, 40), QColor(250, 250, 250)},
    {"scout", 226.59, 210.665, 289.38, 147, 226.135, 207.48, QColor(140, 120, 80), QColor(236, 226, 196),
     QColor(70, 60, 40), QColor(40, 90, 50), QColor(200, 190, 160)},
};

QPointF centre(const Set& s) { return {kCase.left() + s.dx, kTop - s.dy}; }
QPointF spindle(const Set& s) { return {kCase.left() + s.sx, kTop - s.sy}; }

// A picture of `pixels` square showing `area` of the canvas, drawn in canvas units, y up.
void save(const QString& path, const QRectF& area, int pixels, const std::function<void(QPainter&)>& draw) {
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(pixels / area.width(), -pixels / area.height());
    p.translate(-area.left(), -area.bottom());
    draw(p);
  }
  if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Ticks round a dial: long ones at the cardinal points.
void ticks(QPainter& p, QPointF c, double radius, QColor colour, int count) {
  p.save();
  p.translate(c);
  for (int i = 0; i < count; ++i) {
    const bool cardinal = i % (count / 4) == 0;
    p.setPen(QPen(colour, cardinal ? radius * 0.035 : radius * 0.015, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, radius * 0.92), QPointF(0, radius * (cardinal ? 0.72 : 0.82)));
    p.rotate(360.0 / count);
  }
  p.restore();
}

void caseOf(QPainter& p, const Set& s, bool withCork) {
  const double r = s.diameter / 2;
  const QPointF c = centre(s);
  QLinearGradient body(kCase.topLeft(), kCase.bottomRight());
  body.setColorAt(0, s.body.lighter(130));
  body.setColorAt(1, s.body.darker(140));
  p.setPen(QPen(s.body.darker(180), 4));
  p.setBrush(body);
  p.drawRoundedRect(kCase.adjusted(4, 4, -4, -4), 96, 96);
  p.setPen(QPen(s.body.darker(160), 6));
  p.setBrush(s.body.darker(115));
  p.drawEllipse(c, r + 14, r + 14);
  QRadialGradient face(c, r);
  face.setColorAt(0, s.face.lighter(115));
  face.setColorAt(1, s.face.darker(115));
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawEllipse(c, r, r);
  if (std::string_view(s.name) == "earth") {
    // Land masses on the globe face.
    p.setBrush(QColor(70, 150, 70));
    p.drawEllipse(c + QPointF(-r * 0.35, r * 0.2), r * 0.3, r * 0.22);
    p.drawEllipse(c + QPointF(r * 0.3, -r * 0.3), r * 0.25, r * 0.32);
  }
  if (std::string_view(s.name) == "water") {
    // Light on the water.
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawEllipse(c + QPointF(-r * 0.3, r * 0.35), r * 0.4, r * 0.15);
  }
  ticks(p, c, r, s.marks, std::string_view(s.name) == "gps" ? 12 : 36);
  if (withCork) {
    p.setPen(QPen(QColor(120, 80, 40), 3));
    p.setBrush(QColor(196, 150, 96));
    p.drawEllipse(c, r * 0.3, r * 0.3);
  }
}

// A two-coloured needle about the spindle, pointing up; `length` from spindle to tip.
void needleOf(QPainter& p, const Set& s) {
  const QPointF o = spindle(s);
  const double l = s.needle;
  const double w = l * 0.13;
  QPainterPath point;
  point.moveTo(o + QPointF(0, l));
  point.lineTo(o + QPointF(w, 0));
  point.lineTo(o + QPointF(-w, 0));
  point.closeSubpath();
  QPainterPath tail;
  tail.moveTo(o + QPointF(0, -l));
  tail.lineTo(o + QPointF(w, 0));
  tail.lineTo(o + QPointF(-w, 0));
  tail.closeSubpath();
  p.setPen(QPen(QColor(0, 0, 0, 90), 1.5));
  p.setBrush(s.point);
  p.drawPath(point);
  p.setBrush(s.tail);
  p.drawPath(tail);
  p.setBrush(QColor(90, 90, 96));
  p.drawEllipse(o, w * 0.55, w * 0.55);
}

// The whole compass of the procedural looks: a white case, a blue dial in the circle
// (78, 78, 356, 356) and the needle on the juice polygon with its centre disk.
void juice(QPainter& p) {
  QLinearGradient body(QPointF(30, 482), QPointF(482, 30));
  body.setColorAt(0, QColor(250, 250, 252));
  body.setColorAt(1, QColor(196, 200, 208));
  p.setPen(QPen(QColor(150, 155, 165), 3));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(30, 30, 452, 452), 100, 100);
  QLinearGradient face(QPointF(256, 78), QPointF(256, 434));
  face.setColorAt(0, QColor(0, 87, 255));
  face.setColorAt(1, QColor(0, 186, 255));
  p.setPen(Qt::NoPen);
  p.setBrush(face);
  p.drawEllipse(QRectF(78, 78, 356, 356));
  ticks(p, QPointF(256, 256), 170, QColor(240, 240, 240), 72);
  const QPolygonF red{QPointF(258, 300), QPointF(382, 382), QPointF(300, 255), QPointF(256, 256)};
  const QPolygonF white{QPointF(132, 132), QPointF(211, 255), QPointF(256, 256), QPointF(255, 211)};
  p.setPen(QPen(QColor(120, 20, 10), 1.5));
  p.setBrush(QColor(242, 44, 16));
  p.drawPolygon(red);
  p.setPen(QPen(QColor(150, 150, 150), 1.5));
  p.setBrush(QColor(246, 246, 246));
  p.drawPolygon(white);
  QRadialGradient cap(QPointF(250, 262), 44);
  cap.setColorAt(0, QColor(250, 250, 250));
  cap.setColorAt(1, QColor(150, 150, 156));
  p.setBrush(cap);
  p.setPen(QPen(QColor(110, 110, 116), 2));
  p.drawEllipse(QPointF(256, 256), 20, 20);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate <resources/safari folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (const Set& s : kSets) {
    const QString stem = folder + "/SafariArtwork/" + s.name;
    save(stem + "-case.png", kCase, kPixels, [&](QPainter& p) { caseOf(p, s, true); });
    save(stem + "-needle.png", kCase, kPixels, [&](QPainter& p) { needleOf(p, s); });
    if (std::string_view(s.name) == "water") {
      save(folder + "/SafariArtwork/water-bowl.png", kCase, kPixels, [&](QPainter& p) { caseOf(p, s, false); });
      save(folder + "/SafariArtwork/water-cork.png", kCase, kPixels, [&](QPainter& p) {
        const QPointF c = centre(s);
        const double r = s.diameter * 0.15;
        p.setPen(QPen(QColor(120, 80, 40), 3));
        p.setBrush(QColor(196, 150, 96));
        p.drawEllipse(c, r, r);
        p.setPen(QPen(QColor(150, 110, 60), 1.5));
        p.drawEllipse(c, r * 0.7, r * 0.7);
      });
    }
  }
  save(folder + "/IconLibrary/juice-safari.png", QRectF(0, 0, 512, 512), 512, juice);
  return 0;
}
