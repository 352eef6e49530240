// One running export of the card editor: the card rendered to a file in a fresh
// private folder, then saved, offered to the share menu or submitted to the gallery.
// It reports into the editor's state and ends by handing itself back to the editor.
#pragma once

#include "sharing/CreationCardEditor.h"
#include "sharing/film/CreationExportError.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>

class QNetworkReply;

namespace kd::platform {
struct OutsideAnswer;
}

namespace kd::sharing {

// The working file's name: "Safari – Kaleidrop.png" (or ".mp4"); a "/" in the name
// becomes "-", so the file stays in its folder.
std::string cardFileName(const std::string& name, bool film);

// The card at `edge` pixels as an opaque picture: the composition's still or frame with
// the icon `edge` pixels wide, at edge ÷ 360 pixels per point.
QImage renderCard(const CreationComposition& composition, int edge);

class CardExport : public QObject {
 public:
  // Starts on the next turn of the event loop. `saveTo`: the chosen place for `save`.
  CardExport(CreationCardEditor& editor, ExportTarget target, std::optional<std::string> saveTo);
  // An export dropped before it ended is cancelled and its folder removed.
  ~CardExport() override;

  // Cooperative: the film stops before its next frame, an upload is aborted.
  void cancel();

 private:
  void start();
  void makeFolder();
  void renderStill();
  void rendered();
  void submit();
  void answered(const platform::OutsideAnswer& answer);
  // Ends with `message` as the editor's error; empty: no message.
  void fail(const std::string& message);
  void end();

  CreationCardEditor& editor_;
  ExportTarget target_;
  std::optional<std::string> saveTo_;
  CreationCancellation cancellation_;
  std::string folder_;
  std::string file_;
  bool keepFolder_ = false;
  bool ended_ = false;
  // The identifier the request was sent for; the answer must confirm this one.
  std::string submittedID_;
  QPointer<QNetworkReply> reply_;
};

}  // namespace kd::sharing
