#include "artwork/import/Composer.h"

#include "artwork/compositor/CompositeKernels.h"
#include "artwork/compositor/IconCanvas.h"
#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "json/FileError.h"
#include "json/JsonFile.h"
#include "platform/ReadRegularFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <boost/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

namespace kd {
namespace {

namespace fs = std::filesystem;
using boost::json::array;

// The document's canvas lands on the central 824 pixels of the output.
constexpr double kMargin = 100;
constexpr double kCanvas = 1024;
constexpr double kCanvasScale = 0.8046875;
constexpr double kCornerRadius = 216;

[[noreturn]] void composerError() { throw CustomIconError(CustomIconError::Case::composer); }

const JsonValue* member(const JsonObject& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &it->value();
}

// A finite number; JSON cannot spell infinity, but the parser turns 1e999 into one.
std::optional<double> number(const JsonValue* value) {
  if (!value || !value->is_number()) return std::nullopt;
  const double n = value->to_number<double>();
  return std::isfinite(n) ? std::optional(n) : std::nullopt;
}

// The value when it is an array whose every element is an object.
const array* objectArray(const JsonValue* value) {
  if (!value || !value->is_array()) return nullptr;
  const array& elements = value->get_array();
  const bool objects = std::all_of(elements.begin(), elements.end(), [](const JsonValue& e) { return e.is_object(); });
  return objects ? &elements : nullptr;
}

// An entry applies when the key is absent or is the wanted string.
bool applies(const JsonObject& entry, std::string_view key, std::string_view wanted) {
  const JsonValue* value = member(entry, key);
  return !value || (value->is_string() && value->get_string() == wanted);
}

// The key's value for the light appearance on macOS: the fullest matching entry of its
// "-specializations" that carries a value, else the key itself.
const JsonValue* effective(const JsonObject& object, std::string_view key) {
  const JsonObject* best = nullptr;
  if (const array* entries = objectArray(member(object, std::string(key) + "-specializations"))) {
    for (const JsonValue& element : *entries) {
      const JsonObject& entry = element.get_object();
      if (!applies(entry, "appearance", "light") || !applies(entry, "platform", "macOS")) continue;
      if (!best || entry.size() > best->size()) best = &entry;
    }
  }
  if (best) {
    if (const JsonValue* value = member(*best, "value")) return value;
  }
  return member(object, key);
}

const JsonObject* effectiveObject(const JsonObject& object, std::string_view key) {
  const JsonValue* value = effective(object, key);
  return value ? value->if_object() : nullptr;
}

std::vector<std::string_view> nonEmptyParts(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t end = text.find(separator);
    if (const std::string_view part = text.substr(0, end); !part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

std::optional<double> decimal(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The canvas point of an orientation point: x from the left, y from the top of `rect`
// (whose y grows upwards).
QPointF orientationPoint(const JsonObject* orientation, std::string_view key, double defaultY, const QRectF& rect) {
  const JsonValue* point = orientation ? member(*orientation, key) : nullptr;
  const JsonObject* coordinates = point ? point->if_object() : nullptr;
  const double px = coordinates ? number(member(*coordinates, "x")).value_or(0.5) : 0.5;
  const double py = coordinates ? number(member(*coordinates, "y")).value_or(defaultY) : defaultY;
  return {rect.left() + rect.width() * px, rect.bottom() - rect.height() * py};
}

// Paints a fill into `rect` of the canvas with the painter's compositing operation.
void paint(const JsonObject& fill, const QRectF& rect, QPainter& painter) {
  const JsonValue* text = member(fill, "solid");
  if (!text) text = member(fill, "automatic-gradient");
  if (text && text->is_string()) {
    if (const auto colour = Composer::color(text->get_string())) {
      painter.fillRect(rect, *colour);
      return;
    }
  }
  const JsonValue* gradient = member(fill, "linear-gradient");
  const array* texts = gradient ? gradient->if_array() : nullptr;
  if (!texts || texts->size() < 2 ||
      !std::all_of(texts->begin(), texts->end(), [](const JsonValue& e) { return e.is_string(); })) {
    composerError();
  }
  std::vector<QColor> colours;
  for (const JsonValue& element : *texts) {
    if (const auto colour = Composer::color(element.get_string())) colours.push_back(*colour);
  }
  if (colours.size() < 2) composerError();
  const JsonValue* orientationValue = member(fill, "orientation");
  const JsonObject* orientation = orientationValue ? orientationValue->if_object() : nullptr;
  QLinearGradient linear(orientationPoint(orientation, "start", 0, rect),
                         orientationPoint(orientation, "stop", 1, rect));
  linear.setSpread(QGradient::PadSpread);
  for (std::size_t i = 0; i < colours.size(); ++i)
    linear.setColorAt(double(i) / double(colours.size() - 1), colours[i]);
  painter.fillRect(rect, linear);
}

QImage transparentCanvas() {
  QImage image(Composer::side, Composer::side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A painter on `image` drawing in canvas units through `transform`.
void begin(QPainter& painter, QImage& image, const QTransform& transform) {
  painter.begin(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  painter.setTransform(transform);
}

// The images the layers name, each decoded once however many layers name it, and all
// together within the document's budget of decoded pixels.
class LayerImages {
 public:
  explicit LayerImages(fs::path assets) : assets_(std::move(assets)) {}

  // The image of a bare file name in the assets folder; throws composer for any other
  // name, an image that cannot be read and one past the budget.
  const QImage& operator()(std::string_view name) {
    // A bare file name only (a NUL would cut the path short).
    if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) composerError();
    std::error_code error;
    fs::path file = fs::weakly_canonical(assets_ / fs::path(name), error);
    if (error || file.parent_path() != assets_) composerError();
    if (const auto found = decoded_.find(file); found != decoded_.end()) return found->second;

    std::optional<QByteArray> bytes = readImportedFile(file);
    if (!bytes) composerError();
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    ImportedImage image = readImportedImage(reader, Composer::maxDecodedPixels - spent_);
    if (image.image.isNull()) composerError();
    spent_ += image.pixels;
    return decoded_.emplace(std::move(file), std::move(image.image)).first->second;
  }

 private:
  fs::path assets_;
  std::map<fs::path, QImage> decoded_;
  qint64 spent_ = 0;
};

class DocumentRenderer {
 public:
  explicit DocumentRenderer(fs::path assets) : images_(std::move(assets)) {}

  void drawGroup(const JsonObject& group, QImage& target, const QTransform& transform) {
    draw(group, false, target, transform, [&](QImage& layer, const QTransform& placed) {
      if (const array* layers = objectArray(member(group, "layers"))) {
        for (const JsonValue& element : *layers) {
          const JsonObject& object = element.get_object();
          const JsonObject* fill = effectiveObject(object, "fill");
          draw(object, fill != nullptr, layer, placed,
               [&](QImage& image, const QTransform& at) { drawLayerBody(object, fill, image, at); });
        }
      }
    });
  }

 private:
  // Draws a group or a layer: skipped when hidden; otherwise its body is drawn into a
  // transparency layer of its own in the element's placement, which is then laid onto
  // `target` at the element's opacity. `isolated`: the body recolours what it drew.
  template <class Body>
  static void draw(const JsonObject& element, bool isolated, QImage& target, const QTransform& transform,
                   const Body& body) {
    if (const JsonValue* hidden = effective(element, "hidden"); hidden && hidden->is_bool() && hidden->get_bool()) {
      return;
    }
    double x = 0, y = 0, scale = 1;
    if (const JsonObject* position = effectiveObject(element, "position")) {
      std::vector<double> translation;
      const JsonValue* value = member(*position, "translation-in-points");
      if (const array* numbers = value ? value->if_array() : nullptr) {
        for (const JsonValue& n : *numbers) {
          // Only an array of numbers counts.
          if (const auto v = number(&n)) {
            translation.push_back(*v);
          } else {
            translation.clear();
            break;
          }
        }
      }
      if (!translation.empty()) x = translation[0];
      if (translation.size() == 2) y = translation[1];
      scale = number(member(*position, "scale")).value_or(1);
    }
    QTransform placed = transform;
    placed.translate(kCanvas / 2 + x, kCanvas / 2 - y);
    placed.scale(scale, scale);
    placed.translate(-kCanvas / 2, -kCanvas / 2);
    const double opacity = std::clamp(number(effective(element, "opacity")).value_or(1), 0.0, 1.0);

    // Drawn straight onto the target the result is the same unless the element is faded
    // or recolours what it drew.
    if (opacity == 1 && !isolated) {
      body(target, placed);
      return;
    }
    QImage layer = transparentCanvas();
    body(layer, placed);
    QPainter painter(&target);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, layer);
  }

  // Draws the layer's image onto `target`, recoloured by `fill` when there is one (the
  // target is then a layer of its own).
  void drawLayerBody(const JsonObject& layer, const JsonObject* fill, QImage& target, const QTransform& transform) {
    const JsonValue* name = effective(layer, "image-name");
    if (!name || !name->is_string()) composerError();
    const QImage& image = images_(name->get_string());

    const QRectF rect(kCanvas / 2 - image.width() / 2.0, kCanvas / 2 - image.height() / 2.0, image.width(),
                      image.height());
    {
      QPainter painter;
      begin(painter, target, transform);
      drawUpright(painter, image, rect);
    }
    if (fill) {
      // Source-in: the fill takes the place of the image's colours wherever it is opaque.
      QImage filled = transparentCanvas();
      {
        QPainter painter;
        begin(painter, filled, transform);
        paint(*fill, rect, painter);
      }
      sourceIn(filled, target);
      target = std::move(filled);
    }
  }

  LayerImages images_;
};

// The path with symbolic links resolved and its folders standardised, without trailing
// separators. Throws FileError for a path that cannot be resolved (a loop of links).
fs::path resolvedPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(path), error);
  if (error) throw FileError(path, error.value(), false);
  return resolved;
}

// The text of "icon.json", bounded in size; a file that cannot be read throws a FileError
// that says why.
std::string readDocument(const fs::path& file) {
  if (std::optional<QByteArray> bytes = platform::readRegularFile(file.string(), Composer::maxDocumentBytes)) {
    return bytes->toStdString();
  }
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error) throw FileError(file.string(), error.value(), false);
  if (fs::is_directory(status)) throw FileError(file.string(), EISDIR, false);
  if (!fs::is_regular_file(status)) throw FileError(file.string(), EINVAL, false);
  if (fs::file_size(file, error) > std::uintmax_t(Composer::maxDocumentBytes)) {
    throw FileError(file.string(), EFBIG, false);
  }
  throw FileError(file.string(), EACCES, false);
}

}  // namespace

std::optional<QColor> Composer::color(std::string_view text) {
  const std::vector<std::string_view> parts = nonEmptyParts(text, ':');
  if (parts.size() != 2) return std::nullopt;
  std::vector<double> components;
  for (const std::string_view part : nonEmptyParts(parts[1], ',')) {
    if (const auto value = decimal(part)) components.push_back(std::clamp(*value, 0.0, 1.0));
  }
  if (components.size() != 4) return std::nullopt;
  const QColor colour =
      QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]), float(components[3]));
  if (parts[0] != "display-p3") return colour;
  static const QColorTransform fromP3 =
      QColorSpace(QColorSpace::DisplayP3).transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
  return fromP3.map(colour).toRgb();
}

QImage Composer::renderImage(const std::string& path) {
  const fs::path package = resolvedPath(path);
  const fs::path documentFile = resolvedPath((package / "icon.json").string());
  if (documentFile.parent_path() != package) composerError();
  const JsonValue document = parseJson(readDocument(documentFile));
  const JsonObject* root = document.if_object();
  const array* groups = root ? objectArray(member(*root, "groups")) : nullptr;
  if (!groups) composerError();

  QImage canvas = transparentCanvas();
  QTransform transform = yUpTransform({kCanvas, kCanvas}, {double(side), double(side)});
  transform.translate(kMargin, kMargin);
  transform.scale(kCanvasScale, kCanvasScale);
  const QRectF body(0, 0, kCanvas, kCanvas);
  if (const JsonObject* fill = effectiveObject(*root, "fill")) {
    QPainter painter;
    begin(painter, canvas, transform);
    paint(*fill, body, painter);
  }
  DocumentRenderer renderer(package / "Assets");
  for (const JsonValue& group : *groups) renderer.drawGroup(group.get_object(), canvas, transform);

  // The rounded body clips everything; drawn as a soft mask, since painter clips are hard.
  QImage mask = transparentCanvas();
  QPainter painter;
  begin(painter, mask, transform);
  QPainterPath rounded;
  rounded.addRoundedRect(body, kCornerRadius, kCornerRadius);
  painter.fillPath(rounded, Qt::black);
  painter.end();
  sourceIn(canvas, mask);
  return canvas;
}

QByteArray Composer::render(const std::string& path) {
  QByteArray data = pngData(renderImage(path));
  if (data.isEmpty()) composerError();
  return data;
}

}  // namespace kd
