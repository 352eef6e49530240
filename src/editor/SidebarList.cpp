/*
 * Turns the model's profiles and apps into what the sidebar shows. Search text is split into
 * tokens, which are folded and looked for in each item's texts; the items that pass keep the
 * model's order. The row builder takes two such lists and refers to them by position, so its rows
 * hold only for the same vectors. The row menu depends on the app and its suggestion alone.
 */
#include "editor/SidebarList.h"

#include "json/EnumCases.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace kd {

namespace {

// Canonical decomposition splits "é" into "e" and a combining accent, which is then
// dropped; case folding handles the rest (ß, final sigma).
QString folded(const std::string& text) {
  // The compatibility form also unifies variants such as the fi ligature, which becomes two plain
  // letters.
  const QString decomposed = QString::fromStdString(text).normalized(QString::NormalizationForm_KD);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    // Marks that take up space are kept. The loop sees UTF-16 units, and surrogate halves belong
    // to neither category, so pairs pass through whole.
    if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing) continue;
    out.append(c);
  }
  return out.toCaseFolded();
}

// Splits at every Unicode whitespace character, dropping empty pieces.
QStringList tokens(const std::string& search) {
  QStringList pieces;
  QString piece;
  for (const QChar c : QString::fromStdString(search)) {
    if (!c.isSpace()) {
      piece.append(c);
    } else if (!piece.isEmpty()) {
      // Hands the piece over and leaves an empty one for the next token; in a run of spaces the
      // later ones find it empty and add nothing.
      pieces.append(std::exchange(piece, {}));
    }
  }
  // The last token may have no space after it to close it.
  if (!piece.isEmpty()) pieces.append(piece);
  return pieces;
}

}  // namespace

bool containsFolded(const std::string& text, const std::string& token) { return folded(text).contains(folded(token)); }

bool matchesSearch(const std::string& search, const std::vector<std::string>& candidates) {
  for (const QString& token : tokens(search)) {
    const QString wanted = folded(token.toStdString());
    if (std::ranges::none_of(candidates, [&](const std::string& each) { return folded(each).contains(wanted); })) {
      return false;
    }
  }
  // A search without tokens skips the loop and lands here, even with no candidates.
  return true;
}

std::vector<std::string> profileCandidates(const EditorModel& model, const LiveProfile& profile) {
  const std::optional<Reading> reading = model.reading(profile.id);
  // An absent address becomes an empty text, which cannot hold an ordinary token.
  return {profile.name,
          std::string(rawValue(profile.product)),
          model.productName(profile.product),
          std::string(provider(profile.product)),
          profile.account(),
          reading && reading->email ? *reading->email : std::string()};
}

std::vector<std::string> localCandidates(const LocalApp& app) { return {app.name(), app.bundleID}; }

std::vector<LiveProfile> visibleProfiles(const EditorModel& model, const std::string& search) {
  std::vector<LiveProfile> shown;
  for (const LiveProfile& each : model.profiles()) {
    if (matchesSearch(search, profileCandidates(model, each))) shown.push_back(each);
  }
  return shown;
}

std::vector<LocalApp> visibleLocalApps(const EditorModel& model, const std::string& search) {
  std::vector<LocalApp> shown;
  for (const LocalApp& each : model.localApps()) {
    if (matchesSearch(search, localCandidates(each))) shown.push_back(each);
  }
  return shown;
}

std::vector<SidebarEntry> sidebarEntries(const std::vector<LiveProfile>& profiles, const std::vector<LocalApp>& apps) {
  using Kind = SidebarEntry::Kind;
  std::vector<SidebarEntry> entries;
  std::vector<std::size_t> live;
  std::vector<std::size_t> custom;
  // Keeps positions in `apps`, not in the split lists: for a custom app followed by a live one,
  // live holds 1 and custom holds 0.
  for (std::size_t i = 0; i < apps.size(); ++i) (apps[i].isLiveIcon() ? live : custom).push_back(i);
  if (!profiles.empty() || !live.empty()) entries.push_back({Kind::liveHeader});
  for (std::size_t i = 0; i < profiles.size(); ++i) entries.push_back({Kind::profile, i});
  for (const std::size_t i : live) entries.push_back({Kind::liveApp, i});
  if (!custom.empty()) {
    if (!profiles.empty() || !live.empty()) entries.push_back({Kind::spacer});
    entries.push_back({Kind::customHeader});
    for (const std::size_t i : custom) entries.push_back({Kind::customApp, i});
  }
  return entries;
}

bool showsNoMatches(const std::string& search, std::size_t visibleProfiles, std::size_t visibleApps) {
  return !search.empty() && visibleProfiles == 0 && visibleApps == 0;
}

bool showsSidebar(const EditorModel& model) { return !model.profiles().empty() || !model.localApps().empty(); }

std::vector<LocalRowItem> localRowMenu(const LocalApp& app, const std::optional<LiveSuggestionText>& suggestion) {
  std::vector<LocalRowItem> items;
  // A suggestion takes the place of the connect item; a live app without one is left with removal
  // alone.
  if (suggestion) {
    items.push_back({LocalRowAction::suggestion, suggestion->actionTitle});
  } else if (!app.isLiveIcon()) {
    items.push_back({LocalRowAction::connectClaude, "Connect Claude Account…"});
  }
  items.push_back({LocalRowAction::remove, "Remove from Kaleidrop"});
  return items;
}

}  // namespace kd
