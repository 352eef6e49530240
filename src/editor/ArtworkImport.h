// Bringing outside images into the edited style: the user's artwork file and an emblem
// picture (scaled down to 256 on its longer side). Both are read as every imported file
// is (a regular file under the size cap, decoded within bounds) off the main thread, one
// import at a time, and applied only if the selection, product, edited appearance and
// the app's dark-appearance switch are still what they were when it started.
#pragma once

#include "editor/InspectorModel.h"
#include "platform/FilePanels.h"

#include <QByteArray>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace kd {

class ArtworkImport : public QObject {
  Q_OBJECT
 public:
  // PNG data, or the message of a failed read.
  using LoadResult = std::variant<QByteArray, std::string>;
  // Reads the file at `path` into what the style stores; may throw, the exception's
  // message then being shown. Touches nothing of the main thread.
  using Read = std::function<LoadResult(const std::string& path)>;
  // Starts `read` on the file at `path`; calls `done` on the main thread once, later.
  using Loader = std::function<void(const std::string& path, Read read, std::function<void(LoadResult)> done)>;

  // `loader` defaults to reading on the thread pool. The model and the panels must
  // outlive the object.
  ArtworkImport(InspectorModel& model, platform::FilePanels& panels, Loader loader = {}, QObject* parent = nullptr);

  bool importing() const { return importing_; }
  // Asks for an artwork file and imports it; a cancel does nothing.
  void chooseBaseIcon();
  // Imports the file at `path` unless an import runs already (then nothing happens).
  void importBaseIcon(const std::string& path);
  // Asks for an emblem picture and imports it unless an import runs already; a failure
  // shows in the status line.
  void importMark();

  // The emblem picture as stored: at most 256 on its longer side, never enlarged; null
  // for an empty image.
  static QImage emblemImage(const QImage& picture);

 signals:
  void importingChanged(bool importing);

 private:
  struct Snapshot {
    std::optional<QUuid> selection;
    Product product;
    IconAppearance appearance;
    std::optional<bool> variants;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() const;
  void setImporting(bool importing);
  // Reads the file at `path` with `read` and hands its PNG data to `apply`, as the
  // header says.
  void start(const std::string& path, Read read, std::function<void(const QByteArray&)> apply);

  InspectorModel& model_;
  platform::FilePanels& panels_;
  Loader loader_;
  bool importing_ = false;
};

}  // namespace kd
