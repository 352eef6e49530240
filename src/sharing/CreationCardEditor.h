// The state behind the share card editor: the card's choices against a live preview,
// the export of the card to a file (saved, passed on to the desktop, or submitted to
// the gallery) and the submission form. The widgets read it and write it through the
// setters; every change is announced by `changed()`. Main thread only.
#pragma once

#include "live/badges/EditorBadgeState.h"
#include "platform/FileSharing.h"
#include "platform/UserDefaults.h"
#include "sharing/CardChoices.h"
#include "sharing/CardOutput.h"
#include "sharing/CreationComposition.h"
#include "sharing/SharedIconCreation.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace kd {
class AppIconRewards;
namespace platform {
class Clock;
class FilePanels;
class MotionPreferences;
}  // namespace platform
}  // namespace kd

namespace kd::sharing {

class CardExport;

enum class ExportTarget { save, share, gallery };

// The brand mark's raw value; unknown text reads as "None".
inline const DefaultsKey<std::string> kCreationShareBrand{"creationShareBrand", ""};

// The sample badge drawn into a clear square image of `side` pixels at `time` seconds.
using BadgeOverlayRenderer = std::function<QImage(const EditorBadgeState& badge, double time, int side)>;

struct CreationCardServices {
  UserDefaults& defaults;
  // Reduce Motion, read once when the editor is made.
  const platform::MotionPreferences& motion;
  // The preview's clock.
  const platform::Clock& clock;
  platform::FilePanels& filePanels;
  platform::FileSharing& fileSharing;
  // The program's one network manager; null: a submission fails with the network's message.
  QNetworkAccessManager* network = nullptr;
  // The product's web host (https); none: a submission fails.
  std::optional<QUrl> service;
  // Judges and records the gallery's answers; null: nothing is ever confirmed.
  AppIconRewards* rewards = nullptr;
  // Null: cards carry no badge.
  BadgeOverlayRenderer badgeOverlay;
  // The program's own icon as it shows now, for the "App icon" mark; unset: none.
  std::function<QImage()> appIcon;
  // Where working folders are made; empty: the per-user temporary folder.
  std::string temporaryFolder;
};

class CreationCardEditor : public QObject {
  Q_OBJECT
 public:
  // Reads the stored brand and Reduce Motion.
  CreationCardEditor(SharedIconCreation creation, CreationCardServices services, QObject* parent = nullptr);
  ~CreationCardEditor() override;

  const SharedIconCreation& creation() const { return creation_; }
  // A new snapshot of the same subject (the collection card's new selection); a film
  // falls back to a still when the new snapshot has no motion.
  void setCreation(SharedIconCreation creation);

  // Card choices. Setting the current value does nothing.
  CreationBrand brand() const { return brand_; }
  // Also stored at once under "creationShareBrand".
  void setBrand(CreationBrand brand);
  bool compare() const { return compare_; }
  void setCompare(bool compare);
  CardBackdrop backdrop() const { return backdrop_; }
  void setBackdrop(CardBackdrop backdrop);
  const AnimationTint& tint() const { return tint_; }
  void setTint(const AnimationTint& tint);
  CreationAspect aspect() const { return aspect_; }
  void setAspect(CreationAspect aspect);
  // 720 or 1080.
  int edge() const { return edge_; }
  void setEdge(int edge);
  // False: a PNG image; true: the three-second MP4 film.
  bool video() const { return video_; }
  void setVideo(bool video);

  // Which rows the controls show.
  bool showsLayout() const { return !creation_.original.isNull(); }
  bool showsCustomFill() const { return backdrop_ == CardBackdrop::custom; }
  bool offersVideo() const { return creation_.hasMotion(); }
  // "Save MP4…" or "Save PNG…".
  std::string saveTitle() const;

  // The card for the current choices: the still (no time) or the frame `time` seconds into
  // the clip, with the icon frame `side` pixels wide.
  CreationComposition composition(std::optional<double> time, int side) const;

  // The preview: appearing lets its clock run, disappearing stops it, drops the share
  // menu and cancels a running export.
  bool previewPresented() const { return previewPresented_; }
  void setPreviewPresented(bool presented);
  // The icon frame's side of preview frames: 640, or 420 for a collection.
  int previewSide() const;
  // Seconds between preview frames: 1/24, or 0.1 for a collection.
  double previewInterval() const;
  // Whether preview frames are due: shown, a film, and no export running.
  bool previewRuns() const;
  // Seconds into the looping clip now; none for the still.
  std::optional<double> previewTime() const;
  // The composition the preview shows now.
  CreationComposition previewComposition() const { return composition(previewTime(), previewSide()); }
  // "Done" and any other closing: the preview stops, the share menu goes, an export is
  // cancelled. The presentation itself is closed by its owner.
  void close() { setPreviewPresented(false); }

  // Export. `save` asks for a place first and starts nothing when the panel is cancelled.
  void exportTo(ExportTarget target);
  // Cancels a running export; it ends without a message.
  void cancelExport();
  // Running: the fraction done, 0 to 1; none while no export runs.
  std::optional<double> progress() const { return progress_; }
  bool exporting() const { return exportRun_ != nullptr; }
  // The message of the last failed export; empty when there is none.
  const std::string& error() const { return error_; }

  // The shared file while the share menu offers it; its folder is left for the service.
  const std::optional<std::string>& sharedFile() const { return sharedFile_; }
  // A choice in the share menu; the menu then closes.
  void shareFile(platform::FileShareService service);
  void closeShareMenu();

  // The submission form.
  bool submitting() const { return submitting_; }
  // "Submit to Vitrinelle…": a fresh submission (new identifier, consent off) with the
  // title proposed, and the form shown.
  void prepareSubmission();
  // "Cancel" in the form: closes it and drops the prepared body.
  void cancelSubmission();
  // The form closed any other way ("Done", or the sheet went away).
  void setSubmitting(bool submitting);
  const std::string& publicName() const { return publicName_; }
  // Editing the title, the name or the link makes a new submission: a new identifier, no body.
  void setPublicName(const std::string& name);
  const std::string& socialLink() const { return socialLink_; }
  void setSocialLink(const std::string& link);
  const std::string& galleryTitle() const { return galleryTitle_; }
  void setGalleryTitle(const std::string& title);
  bool permission() const { return permission_; }
  void setPermission(bool permission);
  // A lower-case UUID.
  const std::string& galleryID() const { return galleryID_; }
  // The body built for `galleryID`, kept for a retry.
  const std::optional<QByteArray>& galleryPayload() const { return galleryPayload_; }
  bool uploading() const { return uploading_; }
  bool submissionReceived() const { return submissionReceived_; }
  // Whether the social-link field shows: the public name is not blank.
  bool showsSocialLink() const;
  // "Upload for review": consent given, a title, and no export running.
  bool canUpload() const;
  // "Upload this three-second film for review before it appears on the website and in the app."
  std::string submissionIntro() const;
  // While exporting: "Uploading your card…" or "Rendering your card… 41%"; else empty.
  std::string submissionStatus() const;

 signals:
  // Any state above changed.
  void changed();
  // A preview frame is due (only while `previewRuns()`).
  void previewFrame();
  // An export for `share` has its file ready: show the share menu.
  void shareMenuRequested();

 private:
  friend class CardExport;
  void update();
  void newSubmissionIdentity();
  void syncPreviewTimer();
  void finishExport();

  SharedIconCreation creation_;
  CreationCardServices services_;
  CreationBrand brand_ = CreationBrand::none;
  bool compare_ = false;
  CardBackdrop backdrop_ = CardBackdrop::light;
  AnimationTint tint_;
  CreationAspect aspect_ = CreationAspect::square;
  int edge_ = 1080;
  bool video_ = false;
  double started_ = 0;
  std::optional<double> progress_;
  std::string error_;
  std::unique_ptr<CardExport> exportRun_;
  std::optional<std::string> sharedFile_;
  bool previewPresented_ = false;
  bool submitting_ = false;
  std::string publicName_;
  std::string socialLink_;
  bool permission_ = false;
  std::string galleryTitle_;
  std::string galleryID_;
  std::optional<QByteArray> galleryPayload_;
  bool uploading_ = false;
  bool submissionReceived_ = false;
  // Paces the preview's frames while they are due.
  QTimer previewTimer_;
};

}  // namespace kd::sharing
