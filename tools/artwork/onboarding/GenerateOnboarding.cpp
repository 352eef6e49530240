// Draws the samples of the add flow's live-icon card into the folder given on the
// command line: a record spinning under a sunset label ("sunset-record-spin.webp", 24
// frames), an AI usage tile whose ring fills and empties ("chatgpt-continuous.webp", 60
// frames, played at every second frame), and a still of each ("record.png",
// "usage.png"). Run by hand when the pictures change; the output is committed under
// resources/Onboarding/ and the build never runs it.
//
//   cmake --build build-test --target kd_generate_onboarding
//   QT_QPA_PLATFORM=offscreen build-test/bin/kd_generate_onboarding resources/Onboarding
#include <QBuffer>
#include <QConicalGradient>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 156;

QImage canvas() {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A record seen from above, turned by `turn` (0 to 1): grooves with a light sheen, and a
// sunset label whose sun and stripe show the turning.
QImage record(double turn) {
  QImage image = canvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(kSide / 2.0, kSide / 2.0);
  const double r = kSide / 2.0 - 4;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 24));
  p.drawEllipse(c, r, r);
  p.setBrush(Qt::NoBrush);
  for (double g = r - 6; g > r * 0.42; g -= 4.5) {
    p.setPen(QPen(QColor(255, 255, 255, 22), 1));
    p.drawEllipse(c, g, g);
  }
  // The sheen stays where the light is while the record turns under it.
  QConicalGradient sheen(c, 45);
  sheen.setColorAt(0, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.08, QColor(255, 255, 255, 46));
  sheen.setColorAt(0.16, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.58, QColor(255, 255, 255, 46));
  sheen.setColorAt(0.66, QColor(255, 255, 255, 0));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(sheen);
  p.setPen(Qt::NoPen);
  p.drawEllipse(c, r, r);

  p.save();
  p.translate(c);
  p.rotate(turn * 360);
  const double label = r * 0.38;
  QPainterPath disc;
  disc.addEllipse(QPointF(), label, label);
  p.setClipPath(disc);
  QLinearGradient sky(0, -label, 0, label);
  sky.setColorAt(0, QColor(58, 30, 110));
  sky.setColorAt(0.5, QColor(226, 84, 98));
  sky.setColorAt(1, QColor(255, 176, 84));
  p.fillRect(QRectF(-label, -label, 2 * label, 2 * label), sky);
  QRadialGradient sun(QPointF(0, label * 0.25), label * 0.45);
  sun.setColorAt(0, QColor(255, 244, 200));
  sun.setColorAt(1, QColor(255, 206, 120, 0));
  p.setBrush(sun);
  p.drawEllipse(QPointF(0, label * 0.25), label * 0.45, label * 0.45);
  p.fillRect(QRectF(-label, label * 0.42, 2 * label, label * 0.12), QColor(70, 40, 120, 200));
  p.setClipping(false);
  p.setBrush(QColor(20, 20, 24));
  p.drawEllipse(QPointF(), 3.5, 3.5);
  p.restore();
  return image;
}

// The usage tile at `phase` (0 to 1): a dark rounded square whose ring fills to 85 %
// and empties again, with the percentage in its middle.
QImage usage(double phase) {
  QImage image = canvas();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(8, 8, kSide - 16, kSide - 16);
  QPainterPath shape;
  shape.addRoundedRect(tile, 32, 32);
  QLinearGradient plate(tile.topLeft(), tile.bottomRight());
  plate.setColorAt(0, QColor(44, 46, 52));
  plate.setColorAt(1, QColor(24, 25, 29));
  p.fillPath(shape, plate);
  const double fill = 0.85 * (0.5 - 0.5 * std::cos(phase * 2 * M_PI));
  const QRectF ring = tile.adjusted(24, 24, -24, -24);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 36), 11, Qt::SolidLine, Qt::RoundCap));
  p.drawEllipse(ring);
  QColor level = QColor::fromHsvF(static_cast<float>(0.42 - 0.4 * fill), 0.62f, 0.92f);
  p.setPen(QPen(level, 11, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(fill * 360 * 16)));
  QFont font;
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(ring, Qt::AlignCenter, QString::number(std::lround(fill * 100)) + "%");
  return image;
}

// One frame as a WebP file.
QByteArray webp(const QImage& frame) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "webp");
  writer.setQuality(90);
  if (!writer.write(frame)) std::fprintf(stderr, "cannot encode a frame: %s\n", qPrintable(writer.errorString()));
  return bytes;
}

void put24(QByteArray& out, quint32 value) {
  for (int i = 0; i < 3; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put32(QByteArray& out, quint32 value) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

QByteArray chunk(const char* tag, const QByteArray& payload) {
  QByteArray out(tag, 4);
  put32(out, static_cast<quint32>(payload.size()));
  out.append(payload);
  if (payload.size() % 2 != 0) out.append('\0');
  return out;
}

// The image chunks of a still WebP file (ALPH, VP8 or VP8L), as an animation frame holds them.
QByteArray imageChunks(const QByteArray& file) {
  QByteArray kept;
  for (qsizetype at = 12; at + 8 <= file.size();) {
    const QByteArray tag = file.mid(at, 4);
    const auto* size = reinterpret_cast<const uchar*>(file.constData() + at + 4);
    const qsizetype length = size[0] | (size[1] << 8) | (size[2] << 16) | (size[3] << 24);
    const qsizetype padded = length + (length % 2);
    if (tag == "ALPH" || tag == "VP8 " || tag == "VP8L") kept.append(file.mid(at, 8 + padded));
    at += 8 + padded;
  }
  return kept;
}

// An endlessly looping animated WebP of `frames`, each shown `milliseconds`.
QByteArray animation(const std::vector<QImage>& frames, int milliseconds) {
  QByteArray header;
  header.append(static_cast<char>(0x12));  // animation and alpha
  header.append(QByteArray(3, '\0'));
  put24(header, kSide - 1);
  put24(header, kSide - 1);
  QByteArray anim;
  put32(anim, 0);  // a transparent background
  anim.append(QByteArray(2, '\0'));
  QByteArray body = QByteArray("WEBP") + chunk("VP8X", header) + chunk("ANIM", anim);
  for (const QImage& frame : frames) {
    QByteArray anmf;
    put24(anmf, 0);
    put24(anmf, 0);
    put24(anmf, kSide - 1);
    put24(anmf, kSide - 1);
    put24(anmf, static_cast<quint32>(milliseconds));
    anmf.append(static_cast<char>(0x02));  // no blending, no disposal
    anmf.append(imageChunks(webp(frame)));
    body.append(chunk("ANMF", anmf));
  }
  QByteArray file("RIFF");
  put32(file, static_cast<quint32>(body.size()));
  return file + body;
}

bool save(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  std::vector<QImage> spin;
  spin.reserve(24);
  for (int i = 0; i < 24; ++i) spin.push_back(record(i / 24.0));
  std::vector<QImage> fill;
  fill.reserve(60);
  for (int i = 0; i < 60; ++i) fill.push_back(usage(i / 60.0));
  const bool written = save(folder.filePath("sunset-record-spin.webp"), animation(spin, 125)) &&
                       save(folder.filePath("chatgpt-continuous.webp"), animation(fill, 67)) &&
                       spin.front().save(folder.filePath("record.png")) &&
                       usage(0.3).save(folder.filePath("usage.png"));
  return written ? 0 : 1;
}
