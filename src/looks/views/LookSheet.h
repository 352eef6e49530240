// The looks sheet over the editor window: the save form names the style being edited
// and saves it as a look; the preview lays a look onto chosen applications side by
// side; the results show what a batch did to each application and offer to undo it or
// retry what failed. One sheet moves forward through the three; it keeps only view
// state, and the store does the saving and the running.
#pragma once

#include "looks/LookBatch.h"
#include "looks/SavedLook.h"
#include "looks/views/LooksModel.h"
#include "platform/UserDefaults.h"

#include <QDialog>
#include <QImage>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kd {

namespace platform {
class FilePanels;
}

// The batch whose results are on screen, so that they come back after a restart; ""
// when none is.
inline const DefaultsKey<std::string> kOpenLookResultID{"openLookResultID", ""};

// What the sheet opens on: the save form (no payload), a look's preview or a batch's
// results.
struct LookSheetRoute {
  std::variant<std::monostate, SavedLook, LookBatch> payload;

  // "save", else the id of the look or of the batch.
  std::string id() const;
};

// The text form of a batch id kept under kOpenLookResultID.
std::string lookResultID(const QUuid& batch);

class LookSheet : public QDialog {
  Q_OBJECT
 public:
  // `dismiss` closes the sheet; the sheet calls it for "Cancel", "Close" and Escape.
  // Everything handed in must outlive the sheet.
  LookSheet(LooksModel& model, UserDefaults& defaults, platform::FilePanels& panels, const LookSheetRoute& route,
            std::function<void()> dismiss, QWidget* parent = nullptr);

  // ---- The actions behind the controls; none throws, every error ends in message().
  void save();
  void toggle(const QUrl& url, const SavedLook& look);
  void browse(const SavedLook& look);
  void apply(const SavedLook& look, bool undo);

  // The batch on show: the store's last batch while it is this sheet's.
  std::optional<LookBatch> result() const;
  // The icon a results tile shows for `item`.
  QImage resultIcon(const LookBatchItem& item, const SavedLook& look) const;

  const std::optional<SavedLook>& look() const { return look_; }
  const std::vector<QUrl>& urls() const { return urls_; }
  const std::vector<QUrl>& selected() const { return selected_; }
  const std::map<QUrl, QImage>& previews() const { return previews_; }
  const QString& message() const { return message_; }

  // Escape: closes the sheet unless a batch runs.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Builds the content for the state now.
  void render();
  QWidget* saveForm();
  QWidget* preview();
  QWidget* results(const LookBatch& batch);

  LooksModel& model_;
  UserDefaults& defaults_;
  platform::FilePanels& panels_;
  std::function<void()> dismiss_;
  std::optional<SavedLook> look_;
  QImage reference_;
  QString name_;
  std::vector<QUrl> urls_;
  std::map<QUrl, LocalApp> targets_;
  std::vector<QUrl> selected_;
  std::map<QUrl, QImage> previews_;
  QString message_;
  std::optional<QUuid> batchID_;
  QWidget* content_ = nullptr;
};

}  // namespace kd
