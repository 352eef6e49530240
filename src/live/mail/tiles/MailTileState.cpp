/*
 * Advances one tile's mode and heat at each poll and answers from them what to draw. update() lets
 * nextMode compare the new sample and count with the stored ones, restarts the mode's clock when
 * the mode changes, and then works out the heat. The const methods can be asked at any moment
 * between polls, so they take the time from the caller and check for themselves whether an arrival
 * or a badge event has run out.
 */
#include "live/mail/tiles/MailTileState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kd {
namespace {

// The arrival plays once over 2 s; compose rises over 1.4 s; checking loops every 1.4 s.
constexpr double kArrival = 2, kCycle = 1.4;
constexpr int kArrivalFrames = 120, kFrames = 24;

// Composing comes before an arrival, and an arrival before checking. `ink` and `start` are fields
// of the same state as `s`, so `s.mode`, `s.count` and `s.previous` must still hold the last
// poll's values here.
std::string nextMode(const MailTileState& s, const std::optional<MailOptions>& options, const MailSample& sample,
                     std::optional<std::int64_t> newCount, double now, int& ink, double& start) {
  if (!options) return {};
  const MailOptions& m = *options;
  const MailSample& p = s.previous;
  if (m.compose && sample.open) {
    std::string base = s.mode == "writing" || s.mode == "compose" ? s.mode : "compose";
    if (!p.open) {
      ink = 0;
      return base;
    }
    // Both samples need a key count. It is missing while Mail is not active, so keys pressed in
    // another application do not count as typing on return.
    const bool typed =
        sample.keys && p.keys && (*sample.keys != *p.keys || (sample.caret && p.caret && *sample.caret != *p.caret));
    if (!typed) return base;
    // Unsigned, so a counter that went back counts as many keys.
    const std::uint32_t d = *sample.keys - *p.keys;
    // A caret move without a key counts as one step, one to five keys count as themselves, and
    // more count as six.
    const int step = d == 0 ? 1 : d <= 5 ? static_cast<int>(d) : 6;
    // Moves two frames a step and wraps within 1 to 23, so frame 0 does not return while typing:
    // 18 and one step give 20, 22 and one step give 1.
    ink = ((ink + 2 * step - 1) % 23) + 1;
    return "writing";
  }
  const std::string checking = m.glints ? "glint" : "fetch";
  const bool isChecking = m.fetching && sample.fetching;
  // Without an earlier count nothing has arrived, so the first count read starts no animation. The
  // clock is set here because update() restarts it only when the mode changes, and a second
  // arrival during the first keeps the mode.
  if (m.arrival && s.count && newCount && *newCount > *s.count) {
    start = now;
    return "arrival";
  }
  if (m.arrival && s.mode == "arrival" && now - s.start < kArrival) return "arrival";
  return isChecking ? checking : std::string();
}

}  // namespace

double badgeEventWindow(BadgeEffect effect) { return effect == BadgeEffect::ripple ? 1.35 : 2; }

void MailTileState::update(const MailActivityTiles::Target& target, std::optional<std::int64_t> newCount,
                           const MailSample& sample, double now) {
  const std::string next = nextMode(*this, target.mail, sample, newCount, now, ink, start);
  if (next != mode) {
    start = now;
    mode = next;
  }
  // Stored only after nextMode has compared the old sample with the new one.
  previous = sample;
  const std::optional<std::int64_t> old = count;
  count = newCount;

  const BadgeOptions& badge = target.badge;
  heat = 0;
  // The threshold is at least 1, so a count of zero gives no heat whatever is configured.
  if (badge.effect != BadgeEffect::off && newCount && *newCount >= std::max<std::int64_t>(badge.threshold, 1)) {
    heat = badge.strength(*newCount);
    if (old && *old < *newCount) {
      eventStart = now;
      // Growth adds a tenth for each doubling of the increase: one more adds nothing, two add 0.1,
      // four add 0.2, up to a total of 1.
      eventStrength = badge.growsWithCount.value_or(true)
                          ? std::min(1.0, heat + 0.1 * std::log2(static_cast<double>(*newCount - *old)))
                          : heat;
    }
  }
  // With the increase trigger the steady heat is dropped, leaving just the event's strength from
  // the next line.
  if (badge.activeTrigger() == BadgeTrigger::increase) heat = 0;
  // `eventStart` begins at minus infinity, so before the first event the difference is infinite
  // and the window is closed.
  if (newCount && now - eventStart < badgeEventWindow(badge.effect)) heat = std::max(heat, eventStrength);
}

std::optional<MailFrameRequest> MailTileState::baseFrame(const MailActivityTiles::Target& target, double elapsed,
                                                         bool still) const {
  const double t = std::max(0.0, elapsed);
  const std::optional<MailWritingStyle> writing = target.mail ? target.mail->writingStyle : std::nullopt;
  // An arrival that has run out, or one under Reduce Motion, falls through to the resting envelope
  // at the end.
  if (mode == "arrival" && t / kArrival < 1 && !still)
    return MailFrameRequest{"arrival", std::min(kArrivalFrames - 1, static_cast<int>(kArrivalFrames * t / kArrival)),
                            std::nullopt};
  // Stops on the last frame instead of looping: 0.7 s gives 12, and from 1.4 s on it stays at 23.
  if (mode == "compose")
    return MailFrameRequest{"compose", still ? 23 : std::min(23, static_cast<int>(t / kCycle * kFrames)), writing};
  if (mode == "writing") return MailFrameRequest{"writing", still ? 23 : ink, writing};
  if (mode == "fetch" || mode == "glint")
    return MailFrameRequest{mode, still ? 12 : static_cast<int>(std::floor(t / kCycle * kFrames)) % kFrames,
                            std::nullopt};
  const MailTheme theme = target.mail ? target.mail->envelope() : MailTheme::classic;
  if (theme == MailTheme::classic) return std::nullopt;
  return MailFrameRequest{"arrival", 0, std::nullopt};
}

double MailTileState::highlight(const MailActivityTiles::Target& target, double elapsed, bool still) const {
  if (mode != "arrival" || still || !target.mail) return 0;
  // The squared sine starts and ends at zero and peaks halfway, so at 1 s the result is the full
  // `reflection`.
  const double s = std::sin(std::numbers::pi * std::min(std::max(0.0, elapsed) / kArrival, 1.0));
  return s * s * target.mail->reflection;
}

double MailTileState::effectTime(const BadgeOptions& badge, double now, bool still) const {
  if (still || badge.effect == BadgeEffect::glow || badge.effect == BadgeEffect::wax) return 0.35;
  double d = now - eventStart;
  // A sustained effect keeps counting from its last event, so its clock does not jump when the
  // window closes. The switch to `epoch` is for the increase trigger and for the infinite
  // difference before any event.
  if (d >= badgeEventWindow(badge.effect) && (badge.activeTrigger() == BadgeTrigger::increase || !std::isfinite(d)))
    d = now - epoch;
  return std::floor(d * 30) / 30;
}

double MailTileState::shownHeat(const BadgeOptions& badge, double now) const {
  // `heat` dates from the last update, so an event that has ended since then must be caught here.
  if (badge.activeTrigger() == BadgeTrigger::increase && now - eventStart >= badgeEventWindow(badge.effect)) return 0;
  return heat;
}

}  // namespace kd
