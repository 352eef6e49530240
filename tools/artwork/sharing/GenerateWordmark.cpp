// Draws the wordmark of the share cards, "ShareWordmark.png": the program's name in white
// on clear, used as a mask and tinted by the card. Run by hand when it should change; the
// build only bundles its output from resources/sharing/.
//
//   cmake --build build --target kd_generate_wordmark && build/bin/kd_generate_wordmark resources/sharing
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  QFont font("DejaVu Sans");
  font.setPixelSize(96);
  font.setBold(true);
  font.setLetterSpacing(QFont::PercentageSpacing, 96);
  QPainterPath text;
  text.addText(0, 0, font, "Kaleidrop");
  const QRectF bounds = text.boundingRect();
  const double margin = 8;
  QImage image(static_cast<int>(std::ceil(bounds.width() + 2 * margin)),
               static_cast<int>(std::ceil(bounds.height() + 2 * margin)), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(margin - bounds.left(), margin - bounds.top());
  painter.fillPath(text, Qt::white);
  painter.end();
  const QString path = QDir(argv[1]).filePath("ShareWordmark.png");
  if (!image.save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return 1;
  }
  return 0;
}
