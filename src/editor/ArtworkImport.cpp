#include "editor/ArtworkImport.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIcon.h"
#include "editor/StyleChoices.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <exception>

namespace kd {

namespace {

// Reads the file on the thread pool and hands the result back on the main thread, to
// `context` while it still exists.
ArtworkImport::Loader poolLoader(QObject* context) {
  return [context](const std::string& path, std::function<void(ArtworkImport::LoadResult)> done) {
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([path, done = std::move(done), guard]() mutable {
      ArtworkImport::LoadResult result;
      try {
        result = CustomIcon::load(path);
      } catch (const std::exception& error) {
        result = std::string(error.what());
      }
      if (guard.isNull()) return;
      QMetaObject::invokeMethod(guard.data(), [done = std::move(done), result = std::move(result)] { done(result); });
    });
  };
}

}  // namespace

ArtworkImport::ArtworkImport(InspectorModel& model, platform::FilePanels& panels, Loader loader, QObject* parent)
    : QObject(parent), model_(model), panels_(panels), loader_(loader ? std::move(loader) : poolLoader(this)) {}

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

void ArtworkImport::importBaseIcon(const std::string& path) {
  if (importing_) return;
  setImporting(true);
  const Snapshot started = snapshot();
  loader_(path, [this, started, path](LoadResult result) {
    if (const auto* message = std::get_if<std::string>(&result)) {
      model_.setNote(*message);
    } else if (snapshot() == started) {
      const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
      model_.setStyle(withImportedArtwork(model_.style(), std::get<QByteArray>(result), name));
      model_.setNote({});
    }
    setImporting(false);
  });
}

QImage ArtworkImport::emblemImage(const QImage& picture) {
  if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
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
  QImageReader reader(QString::fromStdString(files.front()));
  reader.setAutoTransform(true);
  const QImage emblem = emblemImage(reader.read());
  if (emblem.isNull()) {
    model_.setNote("Could not read that emblem.");
    return;
  }
  const QByteArray png = pngData(emblem);
  if (png.isEmpty()) {
    model_.setNote("Could not import that emblem.");
    return;
  }
  Style style = model_.style();
  style.emblem = png;
  model_.setStyle(style);
  model_.setNote({});
}

}  // namespace kd
