#include "live/mail/artwork/MailArtwork.h"

#include "json/EnumCases.h"
#include "json/JsonFile.h"

#include <QColorSpace>
#include <QFile>
#include <QPainter>
#include <QRectF>

#include <boost/json.hpp>

#include <vector>

namespace kd {

namespace {

constexpr qsizetype kMaxCycles = 8;
// Patch bytes kept decoded.
constexpr qsizetype kPictureCost = qsizetype{32} * 1024 * 1024;
constexpr double kCanvas = 1024;

std::optional<QByteArray> readAll(const QString& path) {
  // Read, never mapped: a file that shrinks under a mapping would fault the reader.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

QImage decode(const QByteArray& bytes) {
  QImage image = QImage::fromData(bytes);
  if (image.isNull()) return image;
  // Patches are drawn onto sRGB artwork: bring one in another space over, so that it looks
  // as its maker meant.
  if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
    QImage converted = image.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    if (!converted.isNull()) image = std::move(converted);
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

// One cycle's patches and their index (each element a list of integers).
struct MailArtwork::Cycle {
  QByteArray frames;
  std::vector<std::vector<std::int64_t>> index;
};

void MailFrame::draw(QPainter& painter, const QRectF& target) const {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, idle);
  if (!patch.isNull()) {
    const double sx = target.width() / kCanvas;
    const double sy = target.height() / kCanvas;
    painter.drawImage(
        QRectF(target.left() + rect.x() * sx, target.top() + rect.y() * sy, rect.width() * sx, rect.height() * sy),
        patch);
  }
  painter.restore();
}

QImage MailFrame::render(int side) const {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  draw(painter, QRectF(0, 0, side, side));
  return image;
}

MailArtwork::MailArtwork(QString root) : root_(std::move(root)), cycles_(kMaxCycles), pictures_(kPictureCost) {}

MailArtwork::~MailArtwork() = default;

MailArtwork& MailArtwork::shared() {
  static MailArtwork artwork;
  return artwork;
}

const std::map<MailTheme, QImage>& MailArtwork::idle() {
  std::call_once(idleOnce_, [this] {
    for (const auto& c : kMailThemeCases) {
      const auto path = sampleURL(c.value, std::nullopt, false, root_);
      if (!path) continue;
      const auto bytes = readAll(*path);
      if (!bytes) continue;
      QImage image = decode(*bytes);
      if (!image.isNull()) idle_.emplace(c.value, std::move(image));
    }
  });
  return idle_;
}

const QImage& MailArtwork::reflection() {
  std::call_once(reflectionOnce_, [this] {
    if (const auto bytes = readAll(root_ + QStringLiteral("MailArtwork/reflection.png"))) reflection_ = decode(*bytes);
  });
  return reflection_;
}

QImage MailArtwork::highlight(const QImage& image, double amount) {
  const QImage& sheen = reflection();
  if (!(amount > 0.001) || sheen.isNull()) return image;
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  painter.setOpacity(amount);
  painter.drawImage(QRectF(out.rect()), sheen);
  return out;
}

std::shared_ptr<const MailArtwork::Cycle> MailArtwork::cycle(const QString& key, const QString& folder,
                                                             const QString& name) {
  {
    std::lock_guard lock(mutex_);
    if (auto* cached = cycles_.object(key)) return *cached;
  }
  const auto frames = readAll(root_ + folder + u'/' + name + QStringLiteral(".frames"));
  if (!frames) return nullptr;
  const auto text = readAll(root_ + folder + u'/' + name + QStringLiteral(".json"));
  if (!text) return nullptr;
  auto loaded = std::make_shared<Cycle>();
  loaded->frames = *frames;
  try {
    const JsonValue document = parseJson(std::string_view(text->constData(), static_cast<std::size_t>(text->size())));
    for (const JsonValue& element : document.as_array()) {
      std::vector<std::int64_t> numbers;
      for (const JsonValue& n : element.as_array()) {
        // Signed integers only: a fraction (or a number past any offset) anywhere makes the
        // whole index unreadable.
        if (!n.is_int64()) return nullptr;
        numbers.push_back(n.get_int64());
      }
      loaded->index.push_back(std::move(numbers));
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  cycles_.insert(key, new std::shared_ptr<const Cycle>(loaded));
  return loaded;
}

std::optional<MailFrame> MailArtwork::image(std::string_view name, int index, MailTheme theme,
                                            std::optional<MailWritingStyle> writing) {
  const auto& idles = idle();
  const auto found = idles.find(theme);
  if (found == idles.end()) return std::nullopt;
  const MailFrame still{found->second, {}, {}};
  if (name == "idle" || (index == 0 && name != "writing")) return still;

  QString cycleName = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if ((name == "compose" || name == "writing") && writing) {
    cycleName = QString::fromUtf8(rawValue(*writing)) + u'-' + cycleName;
  }
  const QString folder = QStringLiteral("MailFrames/") + QString::fromUtf8(rawValue(theme));
  const QString cycleKey = folder + u'/' + cycleName;
  const QString pictureKey = cycleKey + u'/' + QString::number(index);
  {
    std::lock_guard lock(mutex_);
    if (const MailFrame* cached = pictures_.object(pictureKey)) return *cached;
  }
  const auto loaded = cycle(cycleKey, folder, cycleName);
  if (!loaded || index < 0 || static_cast<std::size_t>(index) >= loaded->index.size()) return still;
  const auto& element = loaded->index[static_cast<std::size_t>(index)];
  if (element.size() != 6) return still;
  const std::int64_t offset = element[0], length = element[1];
  const std::int64_t size = loaded->frames.size();
  // offset + length within the file, checked without overflowing.
  if (offset < 0 || length < 1 || offset > size || length > size - offset) return still;
  // A rectangle that covers nothing, or lies beyond any canvas, is no patch.
  const std::int64_t x = element[2], y = element[3], w = element[4], h = element[5];
  constexpr std::int64_t kFar = 1 << 20;
  if (w < 1 || h < 1 || w > kFar || h > kFar || std::abs(x) > kFar || std::abs(y) > kFar) return still;
  QImage patch = decode(loaded->frames.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(length)));
  if (patch.isNull()) return still;
  const qsizetype cost = patch.bytesPerLine() * patch.height();
  MailFrame frame{found->second, std::move(patch),
                  QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h))};
  std::lock_guard lock(mutex_);
  pictures_.insert(pictureKey, new MailFrame(frame), cost);
  return frame;
}

}  // namespace kd
