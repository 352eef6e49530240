/*
 * Carries one export of the card from rendering to its target. The still or film is first written
 * into a private temporary folder, then saved, shared or uploaded; each path reaches the end
 * through one function, which removes the folder unless a shared file still needs it and tells the
 * editor. Progress, errors and the upload's state live in the editor. Cancelling only raises a
 * flag and stops the request, and the step that notices it ends the export.
 */
#include "sharing/CardExport.h"

#include "artwork/compositor/PngData.h"
#include "json/FileError.h"
#include "json/FileIO.h"
#include "platform/Paths.h"
#include "platform/network/OutsideRequest.h"
#include "settings/AppIconRewards.h"
#include "sharing/GallerySubmission.h"
#include "sharing/film/CreationVideo.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <chrono>

namespace kd::sharing {
namespace {

// The gallery answers with a small JSON object; nothing it sends comes near this.
constexpr qint64 kGalleryAnswerBytes = qint64{1} << 20;

constexpr int kPosterEdge = 1024;

// Runs a step of the export; its failure becomes the export's message, a cancellation none.
template <class Step, class Fail>
void guarded(Step step, Fail fail) {
  try {
    step();
  } catch (const CreationCancelled&) {
    fail(std::string());
  } catch (const std::exception& e) {
    fail(std::string(e.what()));
  }
}

}  // namespace

// A slash would split the name into folders: a film of AC/DC becomes AC-DC – Kaleidrop.mp4.
std::string cardFileName(const std::string& name, bool film) {
  std::string file = name;
  std::replace(file.begin(), file.end(), '/', '-');
  return file + " \u2013 Kaleidrop." + (film ? "mp4" : "png");
}

QImage renderCard(const CreationComposition& composition, int edge) {
  // Designs are measured in points, so an edge of 1080 renders at 3 pixels per point. A null card
  // is returned as it is for the caller to check.
  const QImage card = composition.render(edge / 360.0);
  return card.isNull() ? card : card.convertToFormat(QImage::Format_RGB32);
}

CardExport::CardExport(CreationCardEditor& editor, ExportTarget target, std::optional<std::string> saveTo)
    : editor_(editor), target_(target), saveTo_(std::move(saveTo)) {
  // Starts from the event loop, so an export that fails at once does not call the editor back from
  // inside this constructor.
  QTimer::singleShot(0, this, &CardExport::start);
}

CardExport::~CardExport() {
  // An ended export has already cleaned up, and its folder may now belong to a share.
  if (ended_) return;
  cancellation_.cancel();
  // The answer's callback finds this export gone and does nothing.
  if (reply_) platform::cancelOutsideRequest(reply_);
  if (!folder_.empty() && !keepFolder_) QDir(QString::fromStdString(folder_)).removeRecursively();
}

// Does not end the export itself; the editor hears of it when the running step stops.
void CardExport::cancel() {
  cancellation_.cancel();
  if (reply_) platform::cancelOutsideRequest(reply_);
}

void CardExport::start() {
  const auto fail = [this](const std::string& message) { this->fail(message); };
  guarded(
      [&] {
        // A cancel can arrive between construction and this turn of the event loop.
        if (cancellation_.cancelled()) throw CreationCancelled();
        makeFolder();
        if (!editor_.video_) {
          renderStill();
          return;
        }
        // Copied once, so every frame has the size the film was opened with.
        const int edge = editor_.edge_;
        // The writer's callbacks may arrive after the export is deleted; this pointer is then null
        // and they return.
        QPointer<CardExport> self(this);
        CreationCardEditor* editor = &editor_;
        writeCreationVideo(
            file_, QSizeF(cardPixelSize(editor_.aspect_, edge)),
            [editor, edge](double time) { return renderCard(editor->composition(time, edge), edge); },
            [self](double fraction) {
              if (!self) return;
              self->editor_.progress_ = fraction;
              self->editor_.update();
            },
            cancellation_,
            [self, fail](const std::exception_ptr& error) {
              if (!self) return;
              if (!error) {
                self->rendered();
                return;
              }
              // Thrown again so that guarded can tell a cancellation, which gives no message, from
              // a real failure.
              guarded([&] { std::rethrow_exception(error); }, fail);
            });
      },
      fail);
}

void CardExport::makeFolder() {
  const std::string base =
      editor_.services_.temporaryFolder.empty() ? platform::userTemporaryFolder() : editor_.services_.temporaryFolder;
  QDir().mkpath(QString::fromStdString(base));
  const std::string folder = base + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  // Fails if the path already exists, so the folder is this export's own, open to its owner only.
  if (::mkdir(folder.c_str(), 0700) != 0) throw FileError(folder, errno, true);
  // Set only once the folder is made, so the cleanup cannot remove one that this export did not
  // create.
  folder_ = folder;
  ::chmod(folder_.c_str(), 0700);  // mkdir passes its mode through the umask, which may clear owner bits
  file_ = folder_ + "/" + cardFileName(editor_.creation_.name, editor_.video_);
}

void CardExport::renderStill() {
  const QByteArray png = pngData(renderCard(editor_.composition(std::nullopt, editor_.edge_), editor_.edge_));
  if (png.isEmpty()) throw CreationExportError(CreationExportError::Case::render);
  writeFileAtomically(file_, std::string_view(png.constData(), png.size()));
  rendered();
}

void CardExport::rendered() {
  const auto fail = [this](const std::string& message) { this->fail(message); };
  guarded(
      [&] {
        // Catches a cancel that came after the last frame but before anything left the temporary
        // folder.
        if (cancellation_.cancelled()) throw CreationCancelled();
        switch (target_) {
          case ExportTarget::save: {
            const std::string bytes = readFileBytes(file_);
            // The save target needs a path from the constructor.
            writeFileAtomically(*saveTo_, bytes);
            end();
            return;
          }
          case ExportTarget::share:
            // Must come before the end, which would otherwise delete the file the share menu is
            // about to offer.
            keepFolder_ = true;
            editor_.sharedFile_ = file_;
            end();
            emit editor_.shareMenuRequested();
            return;
          case ExportTarget::gallery:
            submit();
            return;
        }
      },
      fail);
}

void CardExport::submit() {
  CreationCardEditor& e = editor_;
  e.uploading_ = true;
  e.update();
  // A failed upload leaves the payload in place, so a retry sends the same bytes; only a confirmed
  // one clears it.
  if (!e.galleryPayload_) {
    const QByteArray poster =
        pngData(renderCard(e.composition(std::nullopt, kPosterEdge), kPosterEdge) /* 1024 px per 360 pt */);
    if (poster.isEmpty()) throw CreationExportError(CreationExportError::Case::render);
    const std::string card = readFileBytes(file_);
    const GalleryFields fields{.id = e.galleryID_,
                               .title = e.galleryTitle_,
                               .publicName = e.publicName_,
                               .socialLink = e.socialLink_,
                               .collection = e.creation_.isCollection};
    e.galleryPayload_ = galleryBody(fields, poster, QByteArray::fromStdString(card), e.video_);
  }
  if (!e.services_.network || !e.services_.service) throw std::runtime_error(std::string(kGalleryUnfinished));
  // Kept apart from the editor's ID, so the answer is checked against the ID that was really sent.
  submittedID_ = e.galleryID_;
  const QNetworkRequest request = galleryRequest(*e.services_.service, submittedID_);
  reply_ = platform::outsideRequest(
      *e.services_.network, request, kGalleryAnswerBytes, std::chrono::milliseconds(request.transferTimeout()),
      [self = QPointer<CardExport>(this)](const platform::OutsideAnswer& answer) {
        if (self) self->answered(answer);
      },
      *e.galleryPayload_);
}

void CardExport::answered(const platform::OutsideAnswer& answer) {
  // The request is over, so a later cancel or the destructor must not touch it.
  reply_ = nullptr;
  CreationCardEditor& e = editor_;
  e.uploading_ = false;
  const int code = answer.status;
  if (cancellation_.cancelled() || answer.cancelled) {
    fail({});
  } else if (answer.placeholderHost) {
    fail(std::string(kGalleryUnavailable));
  } else if (!answer.error.isEmpty()) {
    // No whole answer: the time-out, the cap or the transport's own description.
    fail(answer.error.toStdString());
  } else if (code < 200 || code > 299) {
    fail(galleryFailureMessage(answer.body));
  } else if (!e.services_.rewards || !e.services_.rewards->receiveSubmission(code, answer.body, submittedID_)) {
    fail(std::string(kGalleryUnconfirmed));
  } else {
    e.galleryPayload_.reset();
    e.submissionReceived_ = true;
    end();
  }
}

// An empty message means a cancellation, and it also clears an earlier error.
void CardExport::fail(const std::string& message) {
  editor_.error_ = message;
  editor_.uploading_ = false;
  end();
}

void CardExport::end() {
  if (ended_) return;
  // Set before the editor is told, so a destructor or a second end that follows from it does
  // nothing more.
  ended_ = true;
  if (!folder_.empty() && !keepFolder_) QDir(QString::fromStdString(folder_)).removeRecursively();
  editor_.finishExport();
}

}  // namespace kd::sharing
