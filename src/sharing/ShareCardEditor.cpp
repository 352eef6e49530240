/*
 * Makes the collection card in two stages on one worker thread: snapshot() renders an entry for
 * each icon with artwork, then compose() combines the selected entries into card_. Both hand
 * copies to the worker with a QPromise and take the result back in a QFutureWatcher's finished
 * handler, on the editor's own thread. generation_ and composition_ number the runs, so a late
 * result of an earlier run is dropped. appear() fills the ids that followSource() later compares
 * with.
 */
#include "sharing/ShareCardEditor.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QRandomGenerator>
#include <QThreadPool>

#include <algorithm>

namespace kd::sharing {

namespace {

bool contains(const std::vector<QUuid>& ids, const QUuid& id) { return std::ranges::find(ids, id) != ids.end(); }

}  // namespace

QThreadPool& snapshotThread() {
  // Made on the first call, which needs the application object to exist already, since the quit
  // handler is connected to it.
  static QThreadPool* pool = [] {
    auto* threads = new QThreadPool;
    threads->setMaxThreadCount(1);
    // The renderers belong to the program's main scope: a snapshot must not outlive it.
    // Editors cancel theirs first, so this waits for one icon at most.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, threads,
                     [threads] { threads->waitForDone(); });
    return threads;
  }();
  return *pool;
}

ShareCardEditor::ShareCardEditor(CollectionSource source, SnapshotRenderers renderers, UnitDraw draw, QObject* parent)
    : QObject(parent), source_(std::move(source)), renderers_(std::move(renderers)), draw_(std::move(draw)) {
  if (!draw_) draw_ = [] { return QRandomGenerator::global()->generateDouble(); };
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
    build_.cancel();
    combined_.cancel();
  });
}

// Cancels without waiting. The worker's lambdas capture copies and never the editor, so an icon
// under way can finish after the editor is gone.
ShareCardEditor::~ShareCardEditor() {
  build_.cancel();
  combined_.cancel();
}

void ShareCardEditor::appear() {
  ids_ = source_.ids();
  selected_ = ids_;
  snapshot();
}

void ShareCardEditor::followSource() {
  std::vector<QUuid> ids = source_.ids();
  // The comparison includes the order, so icons that merely change places are snapshotted again
  // too.
  if (ids == ids_) return;
  // An id known before keeps its state. With ids A and B, only A selected, a store that now has A,
  // B and C gives A and C: B stays off, C joins.
  std::erase_if(selected_, [&ids](const QUuid& id) { return !contains(ids, id); });
  for (const QUuid& id : ids) {
    if (!contains(ids_, id) && !contains(selected_, id)) selected_.push_back(id);
  }
  ids_ = std::move(ids);
  snapshot();
}

void ShareCardEditor::snapshot() {
  const std::vector<CollectionSubject> subjects = source_.subjects();
  hasProfiles_ = std::ranges::any_of(subjects, [](const CollectionSubject& each) { return each.profile.has_value(); });
  // The AI profiles' icons first, then the apps'.
  std::vector<std::pair<QUuid, SnapshotSubject>> shown;
  for (const bool profiles : {true, false}) {
    for (const CollectionSubject& subject : subjects) {
      if (subject.profile.has_value() != profiles || subject.base.isNull()) continue;
      // The preferences are read here, on the calling thread, so a setting changed later doesn't
      // reach a snapshot already queued.
      SnapshotSubject each{.app = subject.app,
                           .profile = subject.profile,
                           .base = subject.base,
                           .dark = true,
                           .preferences = snapshotPreferences(renderers_, subject.profile)};
      if (profiles) {
        // A draw of 0 gives 1, 0.5 gives 50 and 0.25 gives 25.5. With examples on, a profile
        // without a reading gets a value too.
        each.used = examples_ ? std::optional(1 + 98 * draw_()) : subject.reading;
        each.countdown = subject.countdown;
      }
      shown.emplace_back(subject.id, std::move(each));
    }
  }
  // A snapshot still being made gives way to this one; the single thread runs them in turn.
  build_.cancel();
  // A combination of the old icons must not bring its card back after card_ is reset below.
  combined_.cancel();
  composing_ = false;
  preparing_ = true;
  prepared_ = 0;
  toPrepare_ = static_cast<int>(shown.size());
  const int generation = ++generation_;
  auto promise = std::make_shared<QPromise<std::vector<CollectionEntry>>>();
  build_ = promise->future();
  promise->setProgressRange(0, toPrepare_);
  promise->start();
  snapshotThread().start([promise, renderers = renderers_, subjects = std::move(shown)] {
    std::vector<CollectionEntry> made;
    for (const auto& [id, subject] : subjects) {
      if (promise->isCanceled()) break;
      SharedIconCreation creation(renderers, subject);
      QImage still = creation.collectionStill();
      made.push_back({id, std::move(creation), std::move(still)});
      promise->setProgressValue(static_cast<int>(made.size()));
    }
    // With no icon to show this adds an empty list, which still counts as one result, so the
    // finished handler runs and preparing_ is cleared.
    if (!promise->isCanceled()) promise->addResult(std::move(made));
    promise->finish();
  });
  auto* watcher = new QFutureWatcher<std::vector<CollectionEntry>>(this);
  connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, generation](int made) {
    if (generation != generation_) return;
    prepared_ = made;
    emit changed();
  });
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    // The number is checked first, because build_ may by now hold the future of a newer run.
    if (generation != generation_ || build_.isCanceled() || build_.resultCount() == 0) return;
    preparing_ = false;
    icons_ = build_.takeResult();
    compose();
  });
  // Set only after both handlers are connected, so no signal of the future is missed.
  watcher->setFuture(build_);
  card_.reset();
  emit changed();
}

void ShareCardEditor::compose() {
  std::vector<SharedIconCreation> members;
  std::vector<QImage> stills;
  for (const CollectionEntry& entry : icons_) {
    if (!isSelected(entry.id)) continue;
    members.push_back(entry.creation);
    stills.push_back(entry.still);
  }
  combined_.cancel();
  // Counted before the empty case, so a combination still running can't put a card back once
  // everything is deselected.
  const int composition = ++composition_;
  if (members.empty()) {
    composing_ = false;
    card_.reset();
    emit changed();
    return;
  }
  composing_ = true;
  auto promise = std::make_shared<QPromise<std::optional<SharedIconCreation>>>();
  combined_ = promise->future();
  promise->start();
  // Off the window's thread, and from the stills made with the snapshots: the members'
  // frames, which the card on show may be asking, are not asked there.
  snapshotThread().start([promise, members = std::move(members), stills = std::move(stills)]() mutable {
    // A combination cancelled while queued is skipped, so of several quick toggles only the last
    // needs its card made.
    if (!promise->isCanceled()) {
      promise->addResult(std::optional<SharedIconCreation>(std::in_place, std::move(members), std::move(stills)));
    }
    promise->finish();
  });
  auto* watcher = new QFutureWatcher<std::optional<SharedIconCreation>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, composition] {
    watcher->deleteLater();
    if (composition != composition_ || combined_.isCanceled() || combined_.resultCount() == 0) return;
    composing_ = false;
    card_ = combined_.takeResult();
    emit changed();
  });
  watcher->setFuture(combined_);
  emit changed();
}

void ShareCardEditor::setExamples(bool on) {
  if (on == examples_) return;
  examples_ = on;
  snapshot();
}

void ShareCardEditor::toggle(const QUuid& id, bool on) {
  // The guard keeps an id from counting twice in iconsTitle(). Adding at the end doesn't change
  // the card, since compose() follows the order of icons_.
  if (on && !isSelected(id)) selected_.push_back(id);
  if (!on) std::erase(selected_, id);
  compose();
}

bool ShareCardEditor::isSelected(const QUuid& id) const { return contains(selected_, id); }

QString ShareCardEditor::iconsTitle() const { return QString("Icons (%1)").arg(selected_.size()); }

QString ShareCardEditor::hint() const {
  // A first card being combined gives no text either, so the hint doesn't flash between the two
  // stages.
  if (card_ || composing_) return {};
  if (preparing()) return QStringLiteral("Preparing icons…");
  return icons_.empty() ? "Add an icon to create a share card." : "Choose an icon to include.";
}

}  // namespace kd::sharing
