/*
 * Takes a chosen file through a background read into the edited style. The artwork and emblem
 * imports both hand start() a path, a function that reads and a function that applies; start()
 * records a Snapshot, raises the importing flag and passes the read to loader_. When the result
 * comes back, a message goes to the model's note, while PNG data is applied if the snapshot still
 * matches. The flag drops in either case.
 */
#include "editor/ArtworkImport.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIcon.h"
#include "artwork/import/ImportedImage.h"
#include "editor/StyleChoices.h"
#include "platform/RunOnPool.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <exception>

namespace kd {

namespace {

// Reads on the thread pool and hands the result back on the main thread, to `context`
// while it still exists.
ArtworkImport::Loader poolLoader(QObject* context) {
  return [context](const std::string& path, ArtworkImport::Read read,
                   std::function<void(ArtworkImport::LoadResult)> done) {
    platform::runOnPool(
        context,
        [path, read = std::move(read)]() -> ArtworkImport::LoadResult {
          // Turns an exception into the message form of LoadResult, so it reaches the note like a
          // returned failure instead of escaping on a pool thread.
          try {
            return read(path);
          } catch (const std::exception& error) {
            return std::string(error.what());
          }
        },
        std::move(done));
  };
}

// The emblem picture at `path` as stored, read with the guards of every imported file.
ArtworkImport::LoadResult readEmblem(const std::string& path) {
  QImage picture;
  // A file that is refused leaves the picture null, just as one that cannot be decoded, so both
  // end in the same message below.
  if (std::optional<QByteArray> bytes = readImportedFile(path)) {
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    picture = readImportedImage(reader).image;
  }
  const QImage emblem = ArtworkImport::emblemImage(picture);
  if (emblem.isNull()) return std::string("Could not read that emblem.");
  QByteArray png = pngData(emblem);
  if (png.isEmpty()) return std::string("Could not import that emblem.");
  return png;
}

}  // namespace

ArtworkImport::ArtworkImport(InspectorModel& model, platform::FilePanels& panels, Loader loader, QObject* parent)
    : QObject(parent), model_(model), panels_(panels), loader_(loader ? std::move(loader) : poolLoader(this)) {}

// With no local app the last field is empty, so an app that appears or goes away during a load
// counts as a change too.
ArtworkImport::Snapshot ArtworkImport::snapshot() const {
  const std::optional<LocalApp> app = model_.localApp();
  return {model_.selection(), model_.product(), model_.editingAppearance(),
          app ? std::optional<bool>(app->usesAppearanceVariants()) : std::nullopt};
}

void ArtworkImport::setImporting(bool importing) {
  if (importing == importing_) return;
  importing_ = importing;
  emit importingChanged(importing);
}

void ArtworkImport::chooseBaseIcon() {
  platform::OpenPanelRequest request;
  request.allowedTypes.assign(CustomIcon::contentTypes.begin(), CustomIcon::contentTypes.end());
  request.prompt = "Use icon";
  const std::vector<std::string> files = panels_.chooseFiles(request);
  if (!files.empty()) importBaseIcon(files.front());
}

void ArtworkImport::start(const std::string& path, Read read, std::function<void(const QByteArray&)> apply) {
  // Both imports pass through this check, so a file picked while another import runs is dropped,
  // not queued.
  if (importing_) return;
  setImporting(true);
  const Snapshot started = snapshot();
  loader_(path, std::move(read), [this, started, apply = std::move(apply)](LoadResult result) {
    // A failure is shown even if the selection has changed since; the snapshot guards the style,
    // not the message.
    if (const auto* message = std::get_if<std::string>(&result)) {
      model_.setNote(*message);
    } else if (snapshot() == started) {
      apply(std::get<QByteArray>(result));
      model_.setNote({});
    }
    // Lowered last, so listeners to importingChanged find the style and the note already updated.
    setImporting(false);
  });
}

void ArtworkImport::importBaseIcon(const std::string& path) {
  start(path, CustomIcon::load, [this, path](const QByteArray& png) {
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    // The style is read now and not when the load began, so edits made to it meanwhile are kept.
    model_.setStyle(withImportedArtwork(model_.style(), png, name));
  });
}

QImage ArtworkImport::emblemImage(const QImage& picture) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
  // The cap of 1.0 keeps small pictures at their size. For 300 by 900 the factor is 256/900, about
  // 0.284, which gives 85 by 256 after rounding.
  const double factor = std::min(1.0, 256.0 / std::max(picture.width(), picture.height()));
  const QSize target(qRound(picture.width() * factor), qRound(picture.height() * factor));
  if (target == picture.size()) return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void ArtworkImport::importMark() {
  platform::OpenPanelRequest request;
  request.allowedTypes = {platform::FileType::png, platform::FileType::jpeg, platform::FileType::tiff};
  const std::vector<std::string> files = panels_.chooseFiles(request);
  if (files.empty()) return;
  // readEmblem uses no object state, which lets it run off the main thread; the model is touched
  // only in the function that applies the result.
  start(files.front(), readEmblem, [this](const QByteArray& png) {
    Style style = model_.style();
    style.emblem = png;
    model_.setStyle(style);
  });
}

}  // namespace kd
