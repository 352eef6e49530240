/*
 * Holds the card's choices, the preview's timing, the export's progress and the submission's
 * identity, and tells listeners when they change. A setter stores a value that differs and goes
 * through update(), which brings the preview timer in line before changed() is emitted. An export
 * is a CardExport working on this same state; while progress_ is set, the preview stands still and
 * canUpload() is false. When the run is over, finishExport() clears the progress and gives the run
 * up for deletion.
 */
#include "sharing/CreationCardEditor.h"

#include "json/EnumCases.h"
#include "platform/FilePanels.h"
#include "platform/MainThread.h"
#include "platform/MediaTime.h"
#include "platform/MotionPreferences.h"
#include "sharing/CardExport.h"

#include <QString>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace kd::sharing {
namespace {

constexpr double kClipSeconds = 3;
// The badge's moment on a still card.
constexpr double kStillBadgeTime = 0.4;

// Whitespace counts as nothing, so " \n " is blank.
bool blank(const std::string& text) { return QString::fromStdString(text).trimmed().isEmpty(); }

std::string newGalleryID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Stores `value` in `field`; false when it held it already.
template <class T>
bool assign(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

}  // namespace

// The initialisers read creation_ and services_, not the parameters, which have been moved from by
// then; this works because those two members are declared ahead of the ones that use them. A
// collection starts as a still even when it moves.
CreationCardEditor::CreationCardEditor(SharedIconCreation creation, CreationCardServices services, QObject* parent)
    : QObject(parent),
      creation_(std::move(creation)),
      services_(std::move(services)),
      brand_(enumFromRaw<CreationBrand>(services_.defaults.get(kCreationShareBrand)).value_or(CreationBrand::none)),
      backdrop_(creation_.dark ? CardBackdrop::dark : CardBackdrop::light),
      tint_{.red = 0.345, .green = 0.337, .blue = 0.84},
      video_(!creation_.isCollection && creation_.hasMotion() && !services_.motion.reduceMotion()),
      started_(services_.clock.mediaTime()),
      galleryID_(newGalleryID()) {
  KD_ASSERT_MAIN_THREAD();
  previewTimer_.setTimerType(Qt::PreciseTimer);
  previewTimer_.setInterval(static_cast<int>(std::lround(previewInterval() * 1000)));
  connect(&previewTimer_, &QTimer::timeout, this, &CreationCardEditor::previewFrame);
}

CreationCardEditor::~CreationCardEditor() = default;

void CreationCardEditor::setCreation(SharedIconCreation creation) {
  KD_ASSERT_MAIN_THREAD();
  creation_ = std::move(creation);
  // One way only: motion that comes back later does not turn the film on again.
  if (!creation_.hasMotion()) video_ = false;
  update();
}

void CreationCardEditor::setBrand(CreationBrand brand) {
  if (!assign(brand_, brand)) return;
  services_.defaults.set(kCreationShareBrand, std::string(rawValue(brand)));
  update();
}

void CreationCardEditor::setCompare(bool compare) {
  if (assign(compare_, compare)) update();
}

void CreationCardEditor::setBackdrop(CardBackdrop backdrop) {
  if (assign(backdrop_, backdrop)) update();
}

void CreationCardEditor::setTint(const AnimationTint& tint) {
  if (assign(tint_, tint)) update();
}

void CreationCardEditor::setAspect(CreationAspect aspect) {
  if (assign(aspect_, aspect)) update();
}

void CreationCardEditor::setEdge(int edge) {
  // An edge outside kCardEdges is dropped without a signal, and the old one stays in force.
  if (std::find(kCardEdges.begin(), kCardEdges.end(), edge) == kCardEdges.end()) return;
  if (assign(edge_, edge)) update();
}

void CreationCardEditor::setVideo(bool video) {
  if (assign(video_, video)) update();
}

std::string CreationCardEditor::saveTitle() const { return video_ ? "Save MP4…" : "Save PNG…"; }

CreationComposition CreationCardEditor::composition(std::optional<double> time, int side) const {
  CreationComposition card;
  // The renderer is called only for a positive count. A still has no time of its own, so its badge
  // is drawn as it looks at 0.4 seconds.
  if (creation_.badge.count > 0 && services_.badgeOverlay) {
    card.badgeOverlay = services_.badgeOverlay(creation_.badge, time.value_or(kStillBadgeTime), side);
  }
  if (creation_.frame) card.icon = creation_.frame(time, side);
  if (compare_) card.original = creation_.original;
  card.canvasScale = creation_.canvasScale;
  card.aspect = aspect_;
  card.brand = brand_;
  card.backdrop = backdrop_;
  card.tint = tint_;
  if (brand_ == CreationBrand::icon && services_.appIcon) card.appIcon = services_.appIcon();
  return card;
}

void CreationCardEditor::setPreviewPresented(bool presented) {
  // Noted before the reset below, so that dropping the menu is announced even when
  // previewPresented_ was false already.
  const bool dropsMenu = !presented && sharedFile_;
  if (!presented) {
    sharedFile_.reset();
    cancelExport();
  }
  if (assign(previewPresented_, presented) || dropsMenu) update();
}

int CreationCardEditor::previewSide() const { return creation_.isCollection ? 420 : 640; }

double CreationCardEditor::previewInterval() const { return creation_.isCollection ? 0.1 : 1.0 / 24; }

bool CreationCardEditor::previewRuns() const { return previewPresented_ && video_ && !progress_; }

std::optional<double> CreationCardEditor::previewTime() const {
  if (!video_) return std::nullopt;
  // A clock reading before started_ counts as 0; 7.5 seconds after the start gives 7.5 mod 3 =
  // 1.5.
  return std::fmod(std::max(0.0, services_.clock.mediaTime() - started_), kClipSeconds);
}

void CreationCardEditor::exportTo(ExportTarget target) {
  if (exportRun_) return;
  std::optional<std::string> saveTo;
  if (target == ExportTarget::save) {
    saveTo = services_.filePanels.chooseSaveFile(
        {.allowedTypes = {video_ ? platform::FileType::mp4 : platform::FileType::png},
         .suggestedName = cardFileName(creation_.name, video_)});
    // Returning here leaves the last error and the preview as they were.
    if (!saveTo || saveTo->empty()) return;
  }
  error_.clear();
  // Set before the run exists, so the update() below already stops the preview timer and listeners
  // read a progress of 0.
  progress_ = 0;
  exportRun_ = std::make_unique<CardExport>(*this, target, std::move(saveTo));
  update();
}

void CreationCardEditor::cancelExport() {
  if (exportRun_) exportRun_->cancel();
}

// Releasing the pointer makes exporting() false by the time changed() goes out, while the object
// itself lives until the event loop deletes it.
void CreationCardEditor::finishExport() {
  progress_.reset();
  // The run is in one of its own calls now.
  if (exportRun_) exportRun_.release()->deleteLater();
  update();
}

void CreationCardEditor::shareFile(platform::FileShareService service) {
  if (!sharedFile_) return;
  // A copy, because closeShareMenu() empties sharedFile_ before the service gets the path.
  const std::string file = *sharedFile_;
  closeShareMenu();
  services_.fileSharing.share(service, file);
}

void CreationCardEditor::closeShareMenu() {
  if (!sharedFile_) return;
  sharedFile_.reset();
  update();
}

void CreationCardEditor::prepareSubmission() {
  if (exportRun_) return;
  permission_ = false;
  submissionReceived_ = false;
  error_.clear();
  // The public name and link of an earlier submission stay; only the title is proposed anew.
  galleryTitle_ = creation_.isCollection ? "My Dock" : creation_.name;
  newSubmissionIdentity();
  submitting_ = true;
  update();
}

void CreationCardEditor::cancelSubmission() {
  submitting_ = false;
  galleryPayload_.reset();
  update();
}

void CreationCardEditor::setSubmitting(bool submitting) {
  if (assign(submitting_, submitting)) update();
}

void CreationCardEditor::setPublicName(const std::string& name) {
  if (!assign(publicName_, name)) return;
  newSubmissionIdentity();
  update();
}

void CreationCardEditor::setSocialLink(const std::string& link) {
  if (!assign(socialLink_, link)) return;
  newSubmissionIdentity();
  update();
}

void CreationCardEditor::setGalleryTitle(const std::string& title) {
  if (!assign(galleryTitle_, title)) return;
  newSubmissionIdentity();
  update();
}

void CreationCardEditor::setPermission(bool permission) {
  if (assign(permission_, permission)) update();
}

bool CreationCardEditor::showsSocialLink() const { return !blank(publicName_); }

bool CreationCardEditor::canUpload() const { return permission_ && !blank(galleryTitle_) && !progress_; }

std::string CreationCardEditor::submissionIntro() const {
  return std::string("Upload this ") + (video_ ? "three-second film" : "image") +
         " for review before it appears on the website and in the app.";
}

std::string CreationCardEditor::submissionStatus() const {
  if (!progress_) return {};
  if (uploading_) return "Uploading your card…";
  // The cast cuts off the fraction: 0.419 shows as 41%.
  return "Rendering your card… " + std::to_string(static_cast<int>(*progress_ * 100)) + "%";
}

// A body belongs to one identifier, so both are renewed together: a retry without edits can send
// the kept body again, while changed text gets a new identifier.
void CreationCardEditor::newSubmissionIdentity() {
  galleryPayload_.reset();
  galleryID_ = newGalleryID();
}

void CreationCardEditor::syncPreviewTimer() {
  if (!previewRuns()) {
    previewTimer_.stop();
    return;
  }
  // The interval depends on creation_, which setCreation() replaces: 1/24 second rounds to 42 ms,
  // a collection's 0.1 gives 100 ms.
  previewTimer_.setInterval(static_cast<int>(std::lround(previewInterval() * 1000)));
  if (!previewTimer_.isActive()) previewTimer_.start();
}

void CreationCardEditor::update() {
  syncPreviewTimer();
  emit changed();
}

}  // namespace kd::sharing
