// Feeds arbitrary bytes to the readers of the user's own artwork: the first byte picks
// the reader (a PNG file, an ICNS file, the "icon.json" of an Icon Composer document
// whose assets hold a small PNG and SVG, or the SVG layer of a document), the rest is
// the file. A reader may refuse the file with its own errors; anything else is a fault.
#include "artwork/import/Composer.h"
#include "artwork/import/CustomIcon.h"
#include "artwork/import/CustomIconError.h"
#include "json/FileError.h"
#include "json/JsonError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir* folder = nullptr;

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QGuiApplication(*argc, *argv);
  folder = new QTemporaryDir;
  const QString assets = folder->filePath("Doc.icon/Assets");
  QDir().mkpath(assets);
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(0x80ff0000);
  image.save(assets + "/a.png");
  write(assets + "/b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle r="8"/></svg>)");
  // A document of one SVG layer, whose image is the input.
  QDir().mkpath(folder->filePath("Svg.icon/Assets"));
  write(folder->filePath("Svg.icon/icon.json"), R"({"groups": [{"layers": [{"image-name": "layer.svg"}]}]})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
  try {
    switch (data[0] % 4) {
      case 0:
        write(folder->filePath("x.png"), bytes);
        kd::CustomIcon::load(folder->filePath("x.png").toStdString());
        break;
      case 1:
        write(folder->filePath("x.icns"), bytes);
        kd::CustomIcon::load(folder->filePath("x.icns").toStdString());
        break;
      case 2:
        write(folder->filePath("Doc.icon/icon.json"), bytes);
        kd::Composer::renderImage(folder->filePath("Doc.icon").toStdString());
        break;
      default:
        write(folder->filePath("Svg.icon/Assets/layer.svg"), bytes);
        kd::Composer::renderImage(folder->filePath("Svg.icon").toStdString());
        break;
    }
  } catch (const kd::CustomIconError&) {
  } catch (const kd::FileError&) {
  } catch (const kd::JsonError&) {
  }
  return 0;
}
