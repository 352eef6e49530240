/*
 * Keeps the reward record in the user defaults and queues newly unlocked styles for celebration.
 * Each update is applied to a copy of the record; commit() stores the copy and returns the styles
 * it adds, and enqueue() appends those to the pending list, which is stored too and so survives a
 * restart until it is dismissed. Heart counts come from the gallery's catalogue through a
 * rate-limited request whose answer takes the same path. Listeners learn of changes through the
 * changed signal.
 */
#include "settings/AppIconRewards.h"

#include "platform/MainThread.h"
#include "platform/PlaceholderHost.h"
#include "platform/UserDefaults.h"
#include "platform/network/OutsideRequest.h"
#include "settings/AppIconDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <chrono>

namespace kd {
namespace {

// The gallery is asked for hearts at most this often, failed requests included.
constexpr double kHeartCheckInterval = 300;
// The gallery's catalogue is a small JSON list; nothing near this.
constexpr qint64 kCatalogBytes = qint64{4} << 20;
constexpr std::chrono::milliseconds kCatalogTimeout{60000};

// set_difference needs both ranges sorted, which std::set guarantees.
std::set<std::string> minus(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::set<std::string> result;
  std::ranges::set_difference(a, b, std::inserter(result, result.end()));
  return result;
}

}  // namespace

AppIconRewards::AppIconRewards(UserDefaults& defaults, Options options, QObject* parent)
    : QObject(parent), defaults_(defaults), options_(std::move(options)) {
  KD_ASSERT_MAIN_THREAD();
  std::optional<AppIconProgress> stored;
  // A stored record that cannot be decoded is treated like a missing one, so the Mixtape rule
  // below applies to it as well.
  if (defaults_.contains(kAppIconProgressKey.name)) stored = decodeProgress(defaults_.get(kAppIconProgressKey));
  if (stored) {
    progress_ = std::move(*stored);
  } else if (defaults_.get(kAppIconStyleKey) == "mixtape") {
    // Mixtape was chosen before the record existed, so it was earned.
    progress_.unlocked.insert("mixtape");
  }
  for (const std::string& raw : defaults_.get(kAppIconPendingKey)) {
    // A pending name without a matching unlock is left out of the queue.
    if (progress_.unlocked.contains(raw)) pending_.push_back(raw);
  }
  introductory_ = defaults_.get(kAppIconIntroductionKey);
}

void AppIconRewards::record(const AppIconFacts& facts, bool announce) {
  KD_ASSERT_MAIN_THREAD();
  AppIconProgress next = progress_;
  next.record(facts);
  // The first silent record introduces whatever has been earned so far. The flag is set even when
  // nothing is unlocked, so the introduction has one chance; later silent records queue nothing.
  if (!announce && !defaults_.get(kAppIconIntroducedKey)) {
    defaults_.set(kAppIconIntroducedKey, true);
    if (!next.unlocked.empty()) enqueue(next.unlocked, true);
  }
  // An unchanged record is not written again, unless none is stored yet.
  if (next == progress_ && defaults_.contains(kAppIconProgressKey.name)) return;
  const std::set<std::string> fresh = commit(next);
  if (announce && !fresh.empty()) {
    enqueue(fresh, false);
    std::string titles;
    // Walking the styles instead of the set lists the titles in the enum's order, not
    // alphabetically by raw value.
    for (const AppIconStyle style : allCases<AppIconStyle>()) {
      if (!fresh.contains(std::string(rawValue(style)))) continue;
      titles += (titles.empty() ? "" : ", ") + std::string(title(style));
    }
    latestUnlock_ = titles;
  }
  emit changed();
}

void AppIconRewards::recordContributions(const std::vector<std::string>& ids, bool announce) {
  AppIconProgress next = progress_;
  next.recordContributions(ids);
  commitCommunity(next, announce);
}

// A refused answer changes nothing. A repeated confirmation still returns true but queues nothing,
// as it brings no fresh style.
bool AppIconRewards::receiveSubmission(int statusCode, const QByteArray& body, const std::string& expectedID) {
  AppIconProgress next = progress_;
  if (!next.receiveSubmission(statusCode, body, expectedID)) return false;
  const std::set<std::string> fresh = commit(next);
  if (!fresh.empty()) enqueue(fresh, false);
  emit changed();
  return true;
}

void AppIconRewards::refreshCommunityProgress() {
  // Hearts count for confirmed submissions alone, so without one the request could not advance
  // anything.
  if (!progress_.gallerySubmissions || progress_.gallerySubmissions->empty()) return;
  if (!options_.network || !options_.service) return;
  const double now = options_.clock ? options_.clock->continuous() : 0;
  // Exactly 300 seconds is still too early: after a check at 1000, one at 1300 is skipped and one
  // at 1301 is sent. Without a clock no pause applies.
  if (options_.clock && now - lastHeartCheck_ <= kHeartCheckInterval) return;
  // Stamped before sending, so a failed or pending request counts too.
  lastHeartCheck_ = now;
  QUrl url = *options_.service;
  url.setPath("/gallery/api/catalog");
  // The answer arrives later, when this object may be gone; QPointer then reads as null and the
  // callback does nothing.
  QPointer self(this);
  platform::outsideRequest(*options_.network, QNetworkRequest(url), kCatalogBytes, kCatalogTimeout,
                           [self](const platform::OutsideAnswer& answer) {
                             // No whole answer: tried again after the pause.
                             if (self && answer.status != 0) self->receiveCatalogAnswer(answer.status, answer.body);
                           });
}

void AppIconRewards::receiveCatalogAnswer(int status, const QByteArray& body) {
  if (status != 200) return;
  // The copy is discarded when the body is rejected, so a bad catalogue leaves the record
  // untouched.
  AppIconProgress next = progress_;
  if (next.receiveCatalog(body)) commitCommunity(next, true);
}

void AppIconRewards::commitCommunity(const AppIconProgress& next, bool announce) {
  if (next == progress_) return;
  const std::set<std::string> fresh = commit(next);
  if (announce && !fresh.empty()) enqueue(fresh, false);
  emit changed();
}

std::set<std::string> AppIconRewards::commit(const AppIconProgress& next) {
  // The difference must be taken before progress_ is replaced; afterwards it would be empty.
  std::set<std::string> fresh = minus(next.unlocked, progress_.unlocked);
  defaults_.set(kAppIconProgressKey, encodeProgress(next));
  progress_ = next;
  return fresh;
}

void AppIconRewards::enqueue(const std::set<std::string>& styles, bool introduction) {
  // A demo entry is not a real unlock, so it is removed before real styles are queued and stored.
  if (demo_) {
    pending_.clear();
    demo_ = false;
  }
  for (const std::string& raw : styles) {
    if (std::ranges::find(pending_, raw) == pending_.end()) pending_.push_back(raw);
  }
  // After the loop the queue contains all the given styles, so equal sizes mean it contains
  // nothing else. One style already waiting plus two others makes 3 against 2, and the queue is
  // then no pure introduction.
  introductory_ = introduction && pending_.size() == styles.size();
  defaults_.set(kAppIconPendingKey, pending_);
  defaults_.set(kAppIconIntroductionKey, introductory_);
  emit changed();
}

// Clears the queue in memory and in the defaults; the unlocks themselves stay.
void AppIconRewards::dismissCelebration() {
  pending_.clear();
  demo_ = false;
  introductory_ = false;
  defaults_.remove(kAppIconPendingKey.name);
  defaults_.remove(kAppIconIntroductionKey.name);
  emit changed();
}

void AppIconRewards::revealInSettings() {
  // The icons are read first because dismissCelebration() empties the queue they come from. The
  // first one becomes the target.
  const std::vector<AppIconStyle> icons = celebrationIcons();
  spotlightTarget_ = icons.empty() ? std::nullopt : std::optional(icons.front());
  // A new identifier tells two reveals of the same style apart.
  navigationID_ = QUuid::createUuid();
  dismissCelebration();
}

// Runs under the preview bundle identifier alone and never over a waiting celebration. The queue
// is filled in memory without being stored or unlocking anything.
void AppIconRewards::previewCelebration() {
  if (options_.bundleIdentifier != kIconPreviewBundleIdentifier || !pending_.empty()) return;
  demo_ = true;
  introductory_ = false;
  pending_ = {"mixtape"};
  emit changed();
}

bool AppIconRewards::isUnlocked(AppIconStyle style) const {
  return !isReward(style) || progress_.unlocked.contains(std::string(rawValue(style)));
}

// The gallery and library styles depend on answers from a host, so they count as present when that
// host is configured and is no placeholder.
bool AppIconRewards::inThisBuild(AppIconStyle style) const {
  const auto served = [](const std::optional<QUrl>& host) { return host && !platform::isPlaceholderHost(*host); };
  switch (style) {
    case AppIconStyle::spotlight:
    case AppIconStyle::goldRush:
    case AppIconStyle::prism:
      return served(options_.service);
    case AppIconStyle::marble:
    case AppIconStyle::stone:
      return served(options_.library);
    default:
      return true;
  }
}

// The result follows the order of rewardStyles(), not the order of unlocking.
std::vector<AppIconStyle> AppIconRewards::celebrationIcons() const {
  std::vector<AppIconStyle> icons;
  for (const AppIconStyle style : rewardStyles()) {
    if (std::ranges::find(pending_, rawValue(style)) != pending_.end()) icons.push_back(style);
  }
  return icons;
}

// The goals repeat the thresholds in AppIconProgress (3 effects, 10 submissions, 5 contributions,
// 100 hearts), so both places must change together. Styles without a count get an empty label.
std::string AppIconRewards::progressLabel(AppIconStyle style) const {
  const auto count = [](const std::optional<std::set<std::string>>& set) {
    return set ? std::int64_t(set->size()) : 0;
  };
  std::int64_t done = 0;
  std::int64_t goal = 0;
  switch (style) {
    case AppIconStyle::mixtape:
      done = std::int64_t(progress_.effects.size()), goal = 3;
      break;
    case AppIconStyle::goldRush:
      done = count(progress_.gallerySubmissions), goal = 10;
      break;
    case AppIconStyle::stone:
      done = count(progress_.libraryContributions), goal = 5;
      break;
    case AppIconStyle::prism:
      done = progress_.galleryHearts.value_or(0), goal = 100;
      break;
    default:
      return {};
  }
  // The count stops at the goal, so seven effects show as " (3/3)". The leading space lets the
  // label follow a title directly.
  return " (" + std::to_string(std::min(done, goal)) + "/" + std::to_string(goal) + ")";
}

}  // namespace kd
