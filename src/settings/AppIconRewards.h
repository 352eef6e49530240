// The store of app-icon rewards: it keeps the milestone record in the user defaults,
// decides from the facts of the saved configuration, the library contributions and the
// gallery's answers which reward styles are unlocked, and queues new ones for the
// unlock celebration. Main thread only.
#pragma once

#include "platform/MediaTime.h"
#include "settings/AppIconFacts.h"
#include "settings/AppIconProgress.h"
#include "settings/AppIconStyle.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUuid>

#include <limits>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace kd {

class UserDefaults;

inline constexpr std::string_view kIconPreviewBundleIdentifier = "co.pellwick.Metrigon.IconPreview";

struct AppIconRewardsOptions {
  // Asks the gallery for hearts; none: never asks.
  QNetworkAccessManager* network = nullptr;
  // The product's web host; none: never asks. None or a placeholder: the gallery's
  // rewards are not in this build.
  std::optional<QUrl> service;
  // The icon library's host; none or a placeholder: its rewards are not in this build.
  std::optional<QUrl> library;
  // Times the pauses between gallery requests; none: every request is due.
  const platform::Clock* clock = nullptr;
  // The bundle's identifier; the preview build offers a demonstration celebration.
  std::string bundleIdentifier;
};

class AppIconRewards : public QObject {
  Q_OBJECT
 public:
  using Options = AppIconRewardsOptions;

  // Reads the stored record and queue; writes nothing yet.
  explicit AppIconRewards(UserDefaults& defaults, Options options = {}, QObject* parent = nullptr);

  // With `announce` newly unlocked styles are queued for the celebration. The first silent
  // record introduces what was earned before.
  virtual void record(const AppIconFacts& facts, bool announce);
  // The identifiers of every stored contribution receipt, in stored order.
  virtual void recordContributions(const std::vector<std::string>& ids, bool announce);
  // The gallery's answer to a submission; true when it confirms `expectedID`.
  bool receiveSubmission(int statusCode, const QByteArray& body, const std::string& expectedID);
  // Asks the gallery for the hearts of the confirmed submissions, at most every five
  // minutes and only when there are any.
  void refreshCommunityProgress();

  // The celebration's two buttons.
  void dismissCelebration();
  void revealInSettings();
  // The preview build's command: a demonstration while nothing waits.
  void previewCelebration();

  bool isUnlocked(AppIconStyle style) const;
  // Whether the style can be earned in this build: false for the rewards of a gallery or
  // library that it carries only as a placeholder, or not at all.
  bool inThisBuild(AppIconStyle style) const;
  // The pending reward styles, in reward order.
  std::vector<AppIconStyle> celebrationIcons() const;
  // " (n/goal)" for the four styles that count towards a goal, else empty.
  std::string progressLabel(AppIconStyle style) const;

  const AppIconProgress& progress() const { return progress_; }
  const std::optional<std::string>& latestUnlock() const { return latestUnlock_; }
  const std::vector<std::string>& pending() const { return pending_; }
  bool introductory() const { return introductory_; }
  bool demo() const { return demo_; }
  std::optional<AppIconStyle> spotlightTarget() const { return spotlightTarget_; }
  QUuid navigationID() const { return navigationID_; }

 signals:
  // Any published field changed: the record, the queue, the latest unlock or the spotlight.
  void changed();

 private:
  void enqueue(const std::set<std::string>& styles, bool introduction);
  void commitCommunity(const AppIconProgress& next, bool announce);
  // Stores `next` and returns the styles it unlocks beyond the current record.
  std::set<std::string> commit(const AppIconProgress& next);
  void receiveCatalogAnswer(int status, const QByteArray& body);

  UserDefaults& defaults_;
  Options options_;
  AppIconProgress progress_;
  std::optional<std::string> latestUnlock_;
  std::vector<std::string> pending_;
  bool introductory_ = false;
  std::optional<AppIconStyle> spotlightTarget_;
  QUuid navigationID_ = QUuid::createUuid();
  bool demo_ = false;
  double lastHeartCheck_ = -std::numeric_limits<double>::infinity();
};

}  // namespace kd
