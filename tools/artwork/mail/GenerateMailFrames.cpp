// Draws the Mail envelope artwork into the folder given on the command line: for each
// theme "MailFrames/<theme>/" with idle.png, the four sample pictures and every animation
// cycle as "<cycle>.frames" plus "<cycle>.json", and "MailArtwork/reflection.png". Run by
// hand when the artwork changes; its output is committed under resources/mail/ and the
// build never runs it.
//
//   cmake --build build-test --target kd_generate_mail_frames
//   QT_QPA_PLATFORM=offscreen build-test/bin/kd_generate_mail_frames resources/mail
//
// Every frame is drawn whole at the idle picture's size; only the box of pixels that
// differ from the idle envelope is kept, as a small PNG with a palette where its colours
// fit one, and equal patches share their bytes. Animations step at a coarser rate than
// the frame numbers so that neighbouring frames share patches and the resources stay small.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int kSide = 128;                // pixels of a whole picture
constexpr double kUnit = kSide / 1024.0;  // pixels per canvas unit

struct Theme {
  const char* name;
  QColor paper, flap, edge, accent, ink;
};

const Theme kThemes[] = {
    {"classic", QColor(0xe9f1fb), QColor(0xc4d8f2), QColor(0x3d6fb6), QColor(0x2f7de1), QColor(0x22406e)},
    {"correspondence", QColor(0xf3e7cf), QColor(0xe3d0a8), QColor(0x8a6a3c), QColor(0xa3262a), QColor(0x4a3420)},
    {"airmail", QColor(0xfbfbf7), QColor(0xeceee6), QColor(0x6c7486), QColor(0xd2312e), QColor(0x1f3c8a)},
    {"herbarium", QColor(0xeef1df), QColor(0xd9e2c0), QColor(0x5d7040), QColor(0x4f8a3a), QColor(0x33452a)},
    {"midnight", QColor(0x27305a), QColor(0x1c2347), QColor(0x8d9ad8), QColor(0xf5d36b), QColor(0xdfe5ff)},
    {"love", QColor(0xfde6ec), QColor(0xf7c6d3), QColor(0xb84a6a), QColor(0xe0305a), QColor(0x7a2038)},
    {"invoice", QColor(0xf7f7f2), QColor(0xe6e6dc), QColor(0x707062), QColor(0x2f8f6a), QColor(0x3a3a34)},
    {"graphite", QColor(0x5c6066), QColor(0x474a50), QColor(0x2a2c30), QColor(0xc7ccd3), QColor(0xe8ebef)},
};

enum class Style { plain, postcard, telegram, shorthand };

// The envelope's body on the canvas (y down), and its flap's tip.
const QRectF kBody(152, 300, 720, 470);
const QPointF kTip(512, 585);

QPainterPath flap(double open) {
  // open 0: closed (tip inside the body); 1: folded up above the body.
  const double tipY = kTip.y() + (kBody.top() - 180 - kTip.y()) * open;
  QPainterPath path;
  path.moveTo(kBody.topLeft());
  path.lineTo(QPointF(kTip.x(), tipY));
  path.lineTo(kBody.topRight());
  path.closeSubpath();
  return path;
}

void envelope(QPainter& p, const Theme& t, QPointF offset = {}, double flapOpen = 0) {
  p.save();
  p.translate(offset);
  QLinearGradient shade(0, kBody.top(), 0, kBody.bottom());
  shade.setColorAt(0, t.paper.lighter(104));
  shade.setColorAt(1, t.paper.darker(108));
  if (flapOpen > 0.5) {  // folded up, behind the body
    p.setPen(QPen(t.edge, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(t.flap);
    p.drawPath(flap(flapOpen));
  }
  p.setPen(QPen(t.edge, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(shade);
  p.drawRoundedRect(kBody, 36, 36);
  // The lower folds.
  p.setPen(QPen(t.edge.lighter(140), 8));
  p.drawLine(kBody.bottomLeft() + QPointF(20, -20), QPointF(512, 560));
  p.drawLine(kBody.bottomRight() + QPointF(-20, -20), QPointF(512, 560));
  if (flapOpen <= 0.5) {
    p.setPen(QPen(t.edge, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(t.flap);
    p.drawPath(flap(flapOpen));
  }
  // Each theme's mark.
  const QString name = t.name;
  p.setPen(Qt::NoPen);
  if (name == "correspondence") {
    p.setBrush(t.accent);
    p.drawEllipse(QPointF(512, 560), 70, 70);
    p.setBrush(t.accent.lighter(130));
    p.drawEllipse(QPointF(500, 548), 34, 34);
  } else if (name == "airmail") {
    for (int i = 0; i < 12; ++i) {
      p.setBrush(i % 2 ? t.ink : t.accent);
      const double x = kBody.left() + 30 + i * 56;
      p.drawPolygon(QPolygonF{QPointF(x, 720), QPointF(x + 36, 720), QPointF(x + 60, 752), QPointF(x + 24, 752)});
    }
  } else if (name == "herbarium") {
    p.setBrush(t.accent);
    p.save();
    p.translate(760, 680);
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), 70, 26);
    p.restore();
  } else if (name == "midnight") {
    p.setBrush(t.accent);
    for (const QPointF s : {QPointF(260, 690), QPointF(330, 640), QPointF(720, 700), QPointF(790, 650)})
      p.drawEllipse(s, 10, 10);
  } else if (name == "love") {
    p.setBrush(t.accent);
    QPainterPath heart;
    heart.moveTo(512, 610);
    heart.cubicTo(430, 560, 450, 480, 512, 515);
    heart.cubicTo(574, 480, 594, 560, 512, 610);
    p.drawPath(heart);
  } else if (name == "invoice") {
    p.setBrush(t.accent);
    p.drawRoundedRect(QRectF(680, 650, 150, 70), 12, 12);
  } else if (name == "graphite") {
    p.setBrush(t.accent);
    p.drawRoundedRect(QRectF(200, 700, 180, 20), 10, 10);
  } else {
    p.setBrush(t.accent);
    p.drawRoundedRect(QRectF(740, 330, 90, 110), 10, 10);  // a stamp
  }
  p.restore();
}

// The letter standing `rise` (0 … 1) out of the envelope, with `written` (0 … 1) of its
// lines written in `style`.
void letter(QPainter& p, const Theme& t, Style style, double rise, double written) {
  const double top = kBody.top() + 60 - rise * 300;
  const QRectF sheet(kBody.left() + 70, top, kBody.width() - 140, 420);
  p.save();
  p.setClipRect(QRectF(0, 0, 1024, kBody.top() + 80));
  QColor paper = Qt::white;
  if (style == Style::telegram) paper = QColor(0xf6e7a6);
  if (style == Style::postcard) paper = QColor(0xfff8ec);
  p.setPen(QPen(t.edge, 10));
  p.setBrush(paper);
  p.drawRoundedRect(sheet, 16, 16);
  if (style == Style::postcard) {
    p.setPen(Qt::NoPen);
    p.setBrush(t.accent);
    p.drawRect(QRectF(sheet.right() - 110, sheet.top() + 30, 70, 84));
  }
  if (style == Style::shorthand) {
    p.setPen(QPen(QColor(0x9cc3e6), 5));
    for (int i = 0; i < 5; ++i)
      p.drawLine(QPointF(sheet.left() + 20, sheet.top() + 70 + i * 46),
                 QPointF(sheet.right() - 20, sheet.top() + 70 + i * 46));
  }
  // Written lines, one after another.
  const int lines = 5;
  p.setPen(QPen(t.edge == QColor(0x2a2c30) ? QColor(0x303236) : t.ink, 12, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < lines; ++i) {
    const double part = std::clamp(written * lines - i, 0.0, 1.0);
    if (part <= 0) break;
    const double y = sheet.top() + 64 + i * 46;
    const double x0 = sheet.left() + 40;
    const double length = (sheet.width() - (style == Style::postcard ? 200 : 80)) * part;
    QPainterPath path;
    path.moveTo(x0, y);
    if (style == Style::telegram) {
      // Block capitals: short dashes.
      for (double x = x0; x < x0 + length; x += 42)
        p.drawLine(QPointF(x, y), QPointF(std::min(x + 28, x0 + length), y));
      continue;
    }
    for (double x = x0; x <= x0 + length; x += 8) {
      const double wave = style == Style::shorthand ? std::sin(x / 11) * 12 : std::sin(x / 23) * 7;
      path.lineTo(x, y + wave);
    }
    p.drawPath(path);
  }
  p.restore();
}

QImage canvas(const std::function<void(QPainter&)>& draw) {
  QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  p.scale(kUnit, kUnit);
  draw(p);
  return image;
}

QByteArray png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG", 0);
  return bytes;
}

// `image` with a palette when it has at most 256 colours (one byte a pixel in place of
// four, the same pixels); else itself.
QImage paletted(const QImage& image) {
  QList<QRgb> colours;
  QHash<QRgb, int> indexOf;
  QImage indexed(image.size(), QImage::Format_Indexed8);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    uchar* out = indexed.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      auto slot = indexOf.constFind(row[x]);
      if (slot == indexOf.cend()) {
        if (colours.size() == 256) return image;
        slot = indexOf.insert(row[x], static_cast<int>(colours.size()));
        colours.push_back(row[x]);
      }
      out[x] = static_cast<uchar>(*slot);
    }
  }
  indexed.setColorTable(colours);
  return indexed;
}

// Colours rounded to 4 bits a channel compress far better and look the same at Dock sizes;
// most patches then fit a palette, kept where it makes the file smaller.
QByteArray encode(const QImage& image) {
  QImage rounded = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < rounded.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(rounded.scanLine(y));
    for (int x = 0; x < rounded.width(); ++x) {
      const auto round = [](int v) { return (v + 8) / 17 * 17; };
      const QRgb c = row[x];
      row[x] = qAlpha(c) == 0 ? 0 : qRgba(round(qRed(c)), round(qGreen(c)), round(qBlue(c)), round(qAlpha(c)));
    }
  }
  QByteArray truecolour = png(rounded), indexed = png(paletted(rounded));
  return indexed.size() < truecolour.size() ? indexed : truecolour;
}

// Frame `k` held on the last multiple of `every`, so that neighbouring frames are equal.
int held(int k, int every) { return k / every * every; }

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// One cycle: frame k drawn by `draw(p, k)` over the idle envelope; frame 0 is kept too
// (the reader skips it but for "writing", and the index keeps its place).
void cycle(const QString& folder, const QString& name, int frames, const QImage& idle,
           const std::function<void(QPainter&, int)>& draw) {
  QByteArray packed;
  QHash<QByteArray, qsizetype> offsets;
  std::string index = "[";
  for (int k = 0; k < frames; ++k) {
    const QImage frame = canvas([&](QPainter& p) { draw(p, k); });
    int left = kSide, top = kSide, right = -1, bottom = -1;
    for (int y = 0; y < kSide; ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      const auto* b = reinterpret_cast<const QRgb*>(idle.constScanLine(y));
      for (int x = 0; x < kSide; ++x) {
        if (a[x] == b[x]) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (right < 0) left = top = 0, right = bottom = 0;  // unchanged: one idle pixel
    // Patches are stored at half the idle picture's resolution, on an even grid.
    left &= ~1, top &= ~1, right |= 1, bottom |= 1;
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    const QByteArray bytes =
        encode(frame.copy(box).scaled(box.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto found = offsets.constFind(bytes);
    qsizetype offset = 0;
    if (found != offsets.constEnd()) {
      offset = *found;
    } else {
      offset = packed.size();
      offsets.insert(bytes, offset);
      packed += bytes;
    }
    const int scale = 1024 / kSide;
    index += (k ? ",[" : "[") + std::to_string(offset) + "," + std::to_string(bytes.size()) + "," +
             std::to_string(box.x() * scale) + "," + std::to_string(box.y() * scale) + "," +
             std::to_string(box.width() * scale) + "," + std::to_string(box.height() * scale) + "]";
  }
  index += "]";
  write(folder + "/" + name + ".frames", packed);
  write(folder + "/" + name + ".json", QByteArray::fromStdString(index));
}

// A light travelling along the flap's seam, from the left corner to the tip and up again.
void seamLight(QPainter& p, const Theme& t, double phase, bool glints) {
  const QPointF a = kBody.topLeft(), b = kTip, c = kBody.topRight();
  const auto along = [&](double s) {
    s = s - std::floor(s);
    return s < 0.5 ? a + (b - a) * (s * 2) : b + (c - b) * ((s - 0.5) * 2);
  };
  if (!glints) {
    const QPointF at = along(phase);
    QRadialGradient glow(at, 110);
    glow.setColorAt(0, QColor(255, 255, 255, 230));
    glow.setColorAt(0.4, QColor(t.accent.red(), t.accent.green(), t.accent.blue(), 120));
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(at, 110, 110);
    return;
  }
  // Three four-pointed glints that flare and fade in turn along the seam.
  for (int i = 0; i < 3; ++i) {
    const double local = std::fmod(phase * 3 + i / 3.0, 1.0);
    const double size = std::sin(local * pi) * 70;
    if (size < 6) continue;
    const QPointF at = along(0.15 + i * 0.35);
    QPainterPath star;
    star.moveTo(at + QPointF(0, -size));
    star.quadTo(at, at + QPointF(size, 0));
    star.quadTo(at, at + QPointF(0, size));
    star.quadTo(at, at + QPointF(-size, 0));
    star.quadTo(at, at + QPointF(0, -size));
    p.setPen(QPen(t.accent, 8));
    p.setBrush(QColor(255, 255, 240));
    p.drawPath(star);
  }
}

void theme(const QString& root, const Theme& t) {
  const QString folder = root + "/MailFrames/" + t.name;
  QDir().mkpath(folder);
  const auto still = [&](QPointF offset = {}) { return [&t, offset](QPainter& p) { envelope(p, t, offset); }; };
  const QImage idle = canvas(still());
  write(folder + "/idle.png", encode(idle));

  const std::pair<const char*, Style> styles[] = {{"", Style::plain},
                                                  {"postcard-", Style::postcard},
                                                  {"telegram-", Style::telegram},
                                                  {"shorthand-", Style::shorthand}};
  for (const auto& [prefix, style] : styles) {
    const Style s = style;
    const auto opened = [&t, s](QPainter& p, double rise, double written) {
      envelope(p, t, {}, 1);
      letter(p, t, s, rise, written);
      // The body's front over the letter's foot.
      p.save();
      p.setClipRect(QRectF(0, kBody.top() + 80, 1024, 1024));
      envelope(p, t, {}, 1);
      p.restore();
    };
    write(folder + "/" + prefix + "sample.png", encode(canvas([&](QPainter& p) { opened(p, 1, 0.7); })));
    // The letter rises over 1.4 s; a step every four frames.
    cycle(folder, QString(prefix) + "compose", 24, idle, [&](QPainter& p, int k) {
      const double rise = std::min(1.0, held(k, 4) / 20.0);
      opened(p, rise, 0);
    });
    // One more stroke of writing per typing step.
    cycle(folder, QString(prefix) + "writing", 24, idle, [&](QPainter& p, int k) { opened(p, 1, held(k, 4) / 20.0); });
  }

  // A new envelope drops onto the resting one, bounces on the stack, then slides into its
  // place so that the last frame meets the idle envelope; a step every 8 frames.
  cycle(folder, "arrival", 120, idle, [&](QPainter& p, int k) {
    const double t01 = held(k, 8) / 112.0;
    envelope(p, t);
    const double fall = std::min(1.0, t01 / 0.5);
    const double bounce = t01 < 0.5 ? 0 : std::max(0.0, std::sin((t01 - 0.5) / 0.25 * pi)) * -24;
    const double slide = std::clamp((t01 - 0.78) / 0.22, 0.0, 1.0);
    const QPointF rest(22 * (1 - slide), -40 * (1 - slide));
    envelope(p, t, rest + QPointF(0, (1 - fall * fall) * -640 + bounce));
  });
  cycle(folder, "fetch", 24, idle, [&](QPainter& p, int k) {
    envelope(p, t);
    seamLight(p, t, held(k, 4) / 24.0, false);
  });
  cycle(folder, "glint", 24, idle, [&](QPainter& p, int k) {
    envelope(p, t);
    seamLight(p, t, held(k, 4) / 24.0, true);
  });
}

// A soft diagonal band of light, laid over the envelope source-atop.
void reflection(const QString& root) {
  QDir().mkpath(root + "/MailArtwork");
  const QImage image = canvas([](QPainter& p) {
    QLinearGradient band(QPointF(200, 100), QPointF(824, 924));
    band.setColorAt(0, Qt::transparent);
    band.setColorAt(0.42, QColor(255, 255, 255, 40));
    band.setColorAt(0.5, QColor(255, 255, 255, 200));
    band.setColorAt(0.58, QColor(255, 255, 255, 40));
    band.setColorAt(1, Qt::transparent);
    p.fillRect(QRectF(0, 0, 1024, 1024), band);
  });
  write(root + "/MailArtwork/reflection.png", png(image));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const Theme& t : kThemes) theme(root, t);
  reflection(root);
  return 0;
}
