// The collection card: every configured icon (the AI profiles first, then the apps)
// snapshotted once, the ones the user keeps selected combined into one grid snapshot
// for the card editor. Selection changes only recombine; the list of icons is read
// again when profiles or apps come or go, and when the example usage changes.
#pragma once

#include "sharing/SharedIconCreation.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QThreadPool;

namespace kd::sharing {

// One configured icon as the store has it now.
struct CollectionSubject {
  QUuid id;
  // An AI profile's icon; else `app` is set.
  std::optional<LiveProfile> profile;
  // A configured app, its style resolved for the system's appearance.
  std::optional<LocalApp> app;
  // The icon's base artwork; null when it has none, which leaves the icon out.
  QImage base;
  // An AI profile's valid reading, as a percentage.
  std::optional<double> reading;
  std::optional<WeeklyCountdown> countdown;
};

// What the card reads of the store.
struct CollectionSource {
  // The ids of the AI profiles followed by those of the configured apps.
  std::function<std::vector<QUuid>()> ids;
  // The same icons in the same order, with their artwork.
  std::function<std::vector<CollectionSubject>()> subjects;
};

struct CollectionEntry {
  QUuid id;
  SharedIconCreation creation;
  // Its collectionStill(), made with it on the snapshot thread.
  QImage still;
};

// The thread the collection's snapshots are made on: one, so the renderers, which keep
// state between calls, are asked by one thread at a time.
QThreadPool& snapshotThread();

class ShareCardEditor : public QObject {
  Q_OBJECT
 public:
  // Uniform draws in [0, 1), for the example usage.
  using UnitDraw = std::function<double()>;

  ShareCardEditor(CollectionSource source, SnapshotRenderers renderers, UnitDraw draw = {}, QObject* parent = nullptr);
  // A snapshot still being made stops at its next icon.
  ~ShareCardEditor() override;

  // The window came up: every icon is selected, then snapshotted.
  void appear();
  // The store's profiles or apps changed: added icons join, removed ones leave. A change
  // that keeps the same icons snapshots nothing.
  void followSource();
  // Snapshots every icon again (new example values while they are on) on the snapshot
  // thread, then composes. The store is read at once; the card follows when all are made.
  void snapshot();
  // Combines the selected snapshots into the card on the snapshot thread; the card shown
  // stays until the new one is made, and a newer combination or snapshot replaces it.
  void compose();

  bool examples() const { return examples_; }
  void setExamples(bool on);
  void toggle(const QUuid& id, bool on);
  bool isSelected(const QUuid& id) const;

  const std::vector<CollectionEntry>& icons() const { return icons_; }
  // "Icons (n)": every selected id counts, also one whose icon has no artwork.
  QString iconsTitle() const;
  // Whether any AI profile exists, which offers the example usage.
  bool offersExamples() const { return hasProfiles_; }
  // The text shown in place of a card; empty while there is a card.
  QString hint() const;
  const std::optional<SharedIconCreation>& card() const { return card_; }
  // While the icons are being snapshotted: how many of how many are made.
  bool preparing() const { return preparing_; }
  int prepared() const { return prepared_; }
  int toPrepare() const { return toPrepare_; }
  // While the selected snapshots are being combined into the card.
  bool composing() const { return composing_; }

 signals:
  // The icons, the selection or the card changed.
  void changed();

 private:
  CollectionSource source_;
  SnapshotRenderers renderers_;
  UnitDraw draw_;
  std::vector<QUuid> ids_;
  std::vector<QUuid> selected_;
  std::vector<CollectionEntry> icons_;
  bool hasProfiles_ = false;
  bool examples_ = false;
  std::optional<SharedIconCreation> card_;
  QFuture<std::vector<CollectionEntry>> build_;
  QFuture<std::optional<SharedIconCreation>> combined_;
  // Which snapshot is the latest, so an earlier one's news is dropped.
  int generation_ = 0;
  int composition_ = 0;
  bool preparing_ = false;
  bool composing_ = false;
  int prepared_ = 0;
  int toPrepare_ = 0;
};

}  // namespace kd::sharing
