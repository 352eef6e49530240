// The record of the milestones that unlock the app icon's reward styles, with the unlock
// rules and the two gallery answers that feed it. Sets only grow and flags only turn
// on: nothing takes an unlock back.
#pragma once

#include "settings/AppIconFacts.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kd {

struct AppIconProgress {
  // Raw values of every shader effect seen ("Brushed Metal").
  std::set<std::string> effects;
  // Resolved paths of every configured app seen that is no live icon.
  std::set<std::string> customApps;
  bool hasLiveIcon = false;
  bool hasSavedLook = false;
  // Raw values of the reward styles earned.
  std::set<std::string> unlocked;
  std::optional<std::set<std::string>> savedLookIDs;
  // Identifiers of the gallery submissions the server confirmed.
  std::optional<std::set<std::string>> gallerySubmissions;
  std::optional<std::set<std::string>> libraryContributions;
  // Hearts on the confirmed submissions, summed and capped at 100.
  std::optional<std::int64_t> galleryHearts;

  // Adds the facts of the configuration and applies the rules they decide.
  void record(const AppIconFacts& facts);
  // Adds contribution identifiers and applies the two library rules.
  void recordContributions(const std::vector<std::string>& ids);
  // The gallery catalogue's body: false, and nothing changed, when it is not an array of
  // objects each with a string "id" and an integer "hearts".
  bool receiveCatalog(const QByteArray& body);
  // A submission answer: true when it confirms `expectedID` (status 2xx, an object of
  // strings only, "id" the identifier sent, "status" "received").
  bool receiveSubmission(int statusCode, const QByteArray& body, const std::string& expectedID);

  bool operator==(const AppIconProgress&) const = default;
};

// The stored form: one object keyed by the field names, absent optionals left out.
QByteArray encodeProgress(const AppIconProgress& progress);
// None when the text is not JSON or a required key is missing or of the wrong type.
std::optional<AppIconProgress> decodeProgress(const QByteArray& data);

}  // namespace kd
