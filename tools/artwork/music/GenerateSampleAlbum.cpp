// Draws the sample album cover the music live icon's previews show before a player has a
// track: a sunset over the sea, square, as "SampleAlbum.jpg" in the folder given on the
// command line. Run by hand when the picture changes; its output is committed under
// resources/music/ and the build never runs it.
//
//   cmake --build build-test --target kd_generate_sample_album
//   QT_QPA_PLATFORM=offscreen build-test/bin/kd_generate_sample_album resources/music
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  constexpr int side = 512;
  QImage image(side, side, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, side * 0.62);
  sky.setColorAt(0, QColor(38, 24, 88));
  sky.setColorAt(0.55, QColor(214, 70, 96));
  sky.setColorAt(1, QColor(255, 170, 80));
  p.fillRect(0, 0, side, side, sky);
  QRadialGradient sun(side / 2.0, side * 0.62, side * 0.2);
  sun.setColorAt(0, QColor(255, 244, 200));
  sun.setColorAt(0.8, QColor(255, 200, 110));
  sun.setColorAt(1, QColor(255, 200, 110, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sun);
  p.drawEllipse(QPointF(side / 2.0, side * 0.62), side * 0.2, side * 0.2);
  QLinearGradient sea(0, side * 0.62, 0, side);
  sea.setColorAt(0, QColor(60, 40, 110));
  sea.setColorAt(1, QColor(14, 16, 48));
  p.fillRect(QRectF(0, side * 0.62, side, side * 0.38), sea);
  // The sun's glitter on the water, a few bands narrowing towards the horizon.
  for (int band = 0; band < 9; ++band) {
    const double y = side * 0.64 + band * band * 2.2;
    const double half = side * (0.05 + 0.012 * band);
    p.fillRect(QRectF(side / 2.0 - half, y, 2 * half, 3 + band * 0.4), QColor(255, 210, 140, 150 - band * 12));
  }
  p.end();
  const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("SampleAlbum.jpg"));
  if (!image.save(path, "JPEG", 88)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}
