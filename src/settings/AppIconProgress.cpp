/*
 * Applies the milestone rules to the reward record and converts the record to and from JSON.
 * Facts, contribution identifiers and gallery answers are merged into the sets and flags, and the
 * rules then look at the accumulated state, so milestones can be reached over several calls. The
 * methods change the object in place and save nothing; a caller that needs to know what is new
 * compares the unlocked sets before and after.
 */
#include "settings/AppIconProgress.h"

#include "json/JsonCodec.h"
#include "json/JsonError.h"
#include "json/JsonFile.h"

#include <algorithm>
#include <map>

namespace kd {

// Sets are stored as arrays in no particular order.
void encodeJson(JsonWriter& w, const std::set<std::string>& v) {
  encodeJson(w, std::vector<std::string>(v.begin(), v.end()));
}

// Repeated items collapse into one. The target is assigned after the whole array has decoded, so
// an exception leaves it as it was.
void decodeJson(const JsonValue& j, std::set<std::string>& v, DecodeContext& context) {
  std::vector<std::string> items;
  decodeJson(j, items, context);
  v = std::set<std::string>(items.begin(), items.end());
}

// The member names are the stored keys, so renaming one orphans saved data. A new member that is
// not optional would make older records fail to decode as a whole.
BOOST_DESCRIBE_STRUCT(AppIconProgress, (),
                      (effects, customApps, hasLiveIcon, hasSavedLook, unlocked, savedLookIDs, gallerySubmissions,
                       libraryContributions, galleryHearts))

namespace {

struct Card {
  std::string id;
  std::int64_t hearts = 0;
};
BOOST_DESCRIBE_STRUCT(Card, (), (id, hearts))

void decodeJson(const JsonValue& j, Card& v, DecodeContext& context) { decodeFields(j, v, context); }

// Filling the optional is a change in itself: an absent set and an empty one compare unequal, and
// an empty one is written out.
std::set<std::string>& present(std::optional<std::set<std::string>>& set) {
  if (!set) set.emplace();
  return *set;
}

}  // namespace

void encodeJson(JsonWriter& w, const AppIconProgress& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, AppIconProgress& v, DecodeContext& context) { decodeFields(j, v, context); }

void AppIconProgress::record(const AppIconFacts& facts) {
  effects.insert(facts.effects.begin(), facts.effects.end());
  customApps.insert(facts.customApps.begin(), facts.customApps.end());
  const bool hadLiveIcon = hasLiveIcon;
  hasLiveIcon = hasLiveIcon || facts.live;
  hasSavedLook = hasSavedLook || facts.savedLook;
  // Counts distinct effects over time: two recorded now and a different one later make three.
  if (effects.size() > 2) unlocked.insert("mixtape");
  if (facts.live || hadLiveIcon) unlocked.insert("nightShift");
  if (hasSavedLook) unlocked.insert("porcelain");
  if (!customApps.empty()) unlocked.insert("brushedMetal");
  present(savedLookIDs).insert(facts.lookIDs.begin(), facts.lookIDs.end());
  // These last facts are not kept in the record; what remains of them is the unlock.
  if (facts.imported) unlocked.insert("liquidGlass");
  if (facts.badge) unlocked.insert("brass");
  if (facts.decorated) unlocked.insert("wood");
  if (facts.music) unlocked.insert("water");
  if (facts.craftedLook) unlocked.insert("lightLeather");
}

void AppIconProgress::recordContributions(const std::vector<std::string>& ids) {
  std::set<std::string>& contributions = present(libraryContributions);
  contributions.insert(ids.begin(), ids.end());
  if (!contributions.empty()) unlocked.insert("marble");
  if (contributions.size() > 4) unlocked.insert("stone");
}

bool AppIconProgress::receiveCatalog(const QByteArray& body) {
  std::vector<Card> cards;
  try {
    cards = decodeJsonText<std::vector<Card>>(std::string_view(body.constData(), std::size_t(body.size())));
  } catch (const std::exception&) {
    return false;
  }
  // A card listed twice keeps its larger count rather than counting twice.
  std::map<std::string, std::int64_t> hearts;
  for (const Card& card : cards) {
    // Hearts count just for submissions the server confirmed, so without any the sum is 0.
    if (!gallerySubmissions || !gallerySubmissions->contains(card.id)) continue;
    std::int64_t& stored = hearts[card.id];
    // Limiting each count to 0…100 keeps a negative or huge number from distorting the sum.
    // Entries of 60 and 70 for the same card give 70.
    stored = std::max(stored, std::clamp<std::int64_t>(card.hearts, 0, 100));
  }
  std::int64_t sum = 0;
  for (const auto& [id, count] : hearts) sum += count;
  // The total follows the latest catalogue and may fall, while an unlocked prism stays.
  galleryHearts = std::min<std::int64_t>(sum, 100);
  if (sum >= 100) unlocked.insert("prism");
  return true;
}

bool AppIconProgress::receiveSubmission(int statusCode, const QByteArray& body, const std::string& expectedID) {
  if (statusCode < 200 || statusCode > 299) return false;
  JsonValue answer;
  try {
    answer = parseJson(std::string_view(body.constData(), std::size_t(body.size())));
  } catch (const std::exception&) {
    return false;
  }
  const auto* object = answer.if_object();
  // Further string members are accepted. An empty object passes this test and is refused below for
  // lack of an "id".
  if (!object || !std::ranges::all_of(*object, [](const auto& entry) { return entry.value().is_string(); })) {
    return false;
  }
  const JsonValue* id = findKey(*object, "id");
  const JsonValue* status = findKey(*object, "status");
  if (!id || jsonString(*id) != expectedID || !status || jsonString(*status) != "received") return false;
  std::set<std::string>& submissions = present(gallerySubmissions);
  // Confirming the same identifier again does not bring goldRush nearer, as the set holds it once;
  // the tenth distinct one unlocks it.
  submissions.insert(expectedID);
  unlocked.insert("spotlight");
  if (submissions.size() > 9) unlocked.insert("goldRush");
  return true;
}

QByteArray encodeProgress(const AppIconProgress& progress) {
  return QByteArray::fromStdString(encodeJsonText(progress));
}

std::optional<AppIconProgress> decodeProgress(const QByteArray& data) {
  try {
    return decodeJsonText<AppIconProgress>(std::string_view(data.constData(), std::size_t(data.size())));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace kd
