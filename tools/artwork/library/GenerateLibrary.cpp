// Draws the built-in icon library's own icons (each at 512 pixels, with a 128-pixel
// thumbnail) and the thumbnail of the juice compass that tools/artwork/safari draws. Run
// by hand when the artwork changes; its output is committed under
// resources/library/IconLibrary and the build never runs it.
//
//   g++ -std=c++20 -fPIC GenerateLibrary.cpp $(pkg-config --cflags --libs Qt6Gui) -o generate
//   QT_QPA_PLATFORM=offscreen ./generate ../../../resources
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int kSide = 512;
constexpr int kThumb = 128;

// The juicy plate every icon sits on: a rounded square with a glossy top.
void plate(QPainter& p, QColor top, QColor bottom) {
  const QRectF body(40, 40, 432, 432);
  QPainterPath shape;
  shape.addRoundedRect(body, 96, 96);
  QLinearGradient fill(0, 40, 0, 472);
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.fillPath(shape, fill);
  QPainterPath gloss;
  gloss.addRoundedRect(QRectF(64, 52, 384, 180), 80, 80);
  QLinearGradient shine(0, 52, 0, 232);
  shine.setColorAt(0, QColor(255, 255, 255, 120));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillPath(gloss, shine);
}

void terminal(QPainter& p) {
  plate(p, QColor(70, 76, 92), QColor(20, 22, 30));
  p.setPen(QPen(QColor(120, 255, 160), 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(QPolygonF({QPointF(150, 200), QPointF(230, 256), QPointF(150, 312)}));
  p.drawLine(QPointF(260, 330), QPointF(360, 330));
}

void mail(QPainter& p) {
  plate(p, QColor(110, 190, 255), QColor(20, 100, 230));
  const QRectF letter(120, 160, 272, 192);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 255));
  p.drawRoundedRect(letter, 18, 18);
  p.setPen(QPen(QColor(20, 100, 230), 18, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(
      QPolygonF({letter.topLeft() + QPointF(16, 16), QPointF(256, 268), letter.topRight() + QPointF(-16, 16)}));
}

void notes(QPainter& p) {
  plate(p, QColor(255, 226, 110), QColor(245, 170, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 252, 235));
  p.drawRoundedRect(QRectF(136, 112, 240, 296), 20, 20);
  p.setPen(QPen(QColor(200, 150, 60), 12, Qt::SolidLine, Qt::RoundCap));
  for (int y = 180; y <= 340; y += 40) p.drawLine(QPointF(170, y), QPointF(342, y));
}

bool save(const QImage& image, const QString& path) {
  if (image.save(path, "PNG")) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

bool icon(const QString& folder, const char* id, const std::function<void(QPainter&)>& draw) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
  }
  const QString base = folder + "/" + id;
  return save(image, base + ".png") &&
         save(image.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation), base + "-thumb.png");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: generate <resources folder>\n");
    return 2;
  }
  const QString resources = argv[1];
  const QString folder = resources + "/library/IconLibrary";
  const QImage compass(resources + "/safari/IconLibrary/juice-safari.png");
  if (compass.isNull()) {
    std::fprintf(stderr, "run tools/artwork/safari first\n");
    return 1;
  }
  const bool ok = icon(folder, "juice-terminal", terminal) && icon(folder, "juice-mail", mail) &&
                  icon(folder, "juice-notes", notes) &&
                  save(compass.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                       folder + "/juice-safari-thumb.png");
  return ok ? 0 : 1;
}
