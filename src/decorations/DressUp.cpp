/*
 * Holds the behaviour of the decoration record: its JSON form, its label, whether it shows or
 * moves anything, and the edits to the light wire. The public JSON functions at the end walk the
 * described field lists, which pick up the file-local overloads for points, maps and sets.
 * Decoders of containers fill a local value and assign it last, so a failed read leaves the target
 * as it was. Wire edits live in three optional containers that are changed and reset together.
 */
#include "decorations/DressUp.h"

#include "json/JsonCodec.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace kd {

BOOST_DESCRIBE_STRUCT(SprigPlacement, (), (center, angle, scale))
BOOST_DESCRIBE_STRUCT(WireKnot, (), (id, span, t, lower, upper, initialOffset))
BOOST_DESCRIBE_STRUCT(DressUp, (),
                      (lights, eyes, eyePositions, snow, construction, snowCap, confetti, confettiCount, confettiSize,
                       foliage, sprigPlacements, palette, lightPattern, expression, drape, hangingSide, bulbSize,
                       bulbSpacing, slack, wireOffsets, insertedPoints, removedPoints, hanging, motion))

// JSON forms of the value kinds these records hold. They are found by argument-dependent
// lookup from the generic field walkers, so they sit in this namespace, file-local.

// A point is the array [x, y].
static void encodeJson(JsonWriter& w, const QPointF& v) {
  w.beginArray();
  w.number(v.x());
  w.number(v.y());
  w.endArray();
}

static void decodeJson(const JsonValue& j, QPointF& v, DecodeContext& context) {
  const auto* array = j.if_array();
  if (!array || array->size() != 2) throw JsonError("expected a point [x, y]");
  double x = 0;
  double y = 0;
  // Both numbers are read into locals first, so a bad second element does not leave a half-changed
  // point.
  decodeJson((*array)[0], x, context);
  decodeJson((*array)[1], y, context);
  v = QPointF(x, y);
}

static void encodeJson(JsonWriter& w, std::uint32_t v) { w.integer(v); }

static void decodeJson(const JsonValue& j, std::uint32_t& v, DecodeContext& context) {
  // Reading through 64 bits makes negative and oversized numbers visible before narrowing;
  // 4294967296 would otherwise wrap to 0.
  std::int64_t wide = 0;
  decodeJson(j, wide, context);
  if (wide < 0 || wide > std::numeric_limits<std::uint32_t>::max()) throw JsonError("integer out of range");
  v = static_cast<std::uint32_t>(wide);
}

// A map from integers to points is an object keyed by the integers in decimal.
static void encodeJson(JsonWriter& w, const std::map<int, QPointF>& v) {
  w.beginObject();
  // The map runs in numeric order, so 2 is written before 10 although it sorts after it as text.
  for (const auto& [key, point] : v) {
    w.key(std::to_string(key));
    encodeJson(w, point);
  }
  w.endObject();
}

static void decodeJson(const JsonValue& j, std::map<int, QPointF>& v, DecodeContext& context) {
  std::map<int, QPointF> result;
  for (const auto& member : jsonObject(j)) {
    const std::string_view text = member.key();
    int key = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    try {
      // The end check rejects trailing characters, as in "12a", where parsing stops at the "a";
      // numbers too large for int arrive as an error code.
      if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw JsonError("expected an integer key");
      }
      // Two spellings of one number, such as "1" and "01", share an entry, and the later one is
      // decoded over the earlier.
      decodeJson(member.value(), result[key], context);
    } catch (JsonError& e) {
      // The exception is caught by reference and rethrown as the same object, so callers further
      // out can add their own part of the path.
      e.prependKey(text);
      throw;
    }
  }
  v = std::move(result);
}

// Sets are arrays; the order carries no meaning.
template <class T>
static void encodeJson(JsonWriter& w, const std::set<T>& v) {
  encodeJson(w, std::vector<T>(v.begin(), v.end()));
}

template <class T>
static void decodeJson(const JsonValue& j, std::set<T>& v, DecodeContext& context) {
  std::vector<T> elements;
  decodeJson(j, elements, context);
  // Repeated elements collapse into one without an error.
  v = std::set<T>(elements.begin(), elements.end());
}

// Sprig placements are a flat array alternating a foliage raw value and its placement.
static void encodeJson(JsonWriter& w, const std::map<Foliage, SprigPlacement>& v) {
  w.beginArray();
  for (const auto& [kind, placement] : v) {
    encodeJson(w, kind);
    encodeJson(w, placement);
  }
  w.endArray();
}

static void decodeJson(const JsonValue& j, std::map<Foliage, SprigPlacement>& v, DecodeContext& context) {
  const auto* array = j.if_array();
  if (!array) throw JsonError("expected an array");
  // An even count guarantees that i + 1 below is a valid index.
  if (array->size() % 2 != 0) throw JsonError("expected pairs of foliage and placement");
  std::map<Foliage, SprigPlacement> result;
  for (std::size_t i = 0; i < array->size(); i += 2) {
    Foliage kind{};
    // Remembers which half of the pair is being read, so a bad placement in the second pair is
    // reported at index 3 and not 2.
    std::size_t at = i;
    try {
      decodeJson((*array)[i], kind, context);
      at = i + 1;
      decodeJson((*array)[at], result[kind], context);
    } catch (JsonError& e) {
      e.prependIndex(at);
      throw;
    }
  }
  v = std::move(result);
}

// Steps through a closed cycle: edges, single, double, corner and back to edges.
LightDrape next(LightDrape drape) {
  switch (drape) {
    case LightDrape::edges:
      return LightDrape::single;
    case LightDrape::single:
      return LightDrape::double_;
    case LightDrape::double_:
      return LightDrape::corner;
    case LightDrape::corner:
      break;
  }
  return LightDrape::edges;
}

// A stored scale is limited on use and not changed: 5 acts as 2 and 0 as 0.15, while an absent
// scale means 1.
double SprigPlacement::magnification() const { return scale ? std::clamp(*scale, 0.15, 2.0) : 1.0; }

QTransform SprigPlacement::transform() const {
  const double m = magnification();
  // Each call applies before the ones already made: points are scaled, rotated, moved.
  return QTransform().translate(center.x(), center.y()).rotateRadians(angle).scale(m, m);
}

double WireKnot::weight(double x) const {
  // Written so that a NaN x fails both tests and weighs nothing.
  if (!(x > lower && x < upper)) return 0;
  // The range test above keeps both divisors positive: below t, x > lower implies t > lower, and
  // otherwise x < upper implies upper > t.
  const double e = x < t ? (x - lower) / (t - lower) : (upper - x) / (upper - t);
  // A smooth step that rises from 0 at lower to 1 at t and falls back to 0 at upper. With lower 0,
  // t 0.4 and upper 1, both x = 0.2 and x = 0.7 give e = 0.5 and a weight of 0.5.
  return e * e * (3 - 2 * e);
}

// Eyes, snow cap, snow globe, barricade or confetti: the decorations that move whatever
// the lights' pattern.
static bool ornamentsOn(const DressUp& d) {
  return d.eyes || d.snowCap.value_or(false) || d.snow.value_or(false) || d.construction.value_or(false) ||
         d.confetti.value_or(false);
}

// Lights count here whatever their pattern, and the motion setting is not consulted; canAnimate()
// takes both into account.
bool DressUp::hasMotion() const { return lights || ornamentsOn(*this); }

// Foliage does not move but is still something to show, so it counts here and not in hasMotion().
// An empty set counts as none.
bool DressUp::active() const { return hasMotion() || (foliage && !foliage->empty()); }

bool DressUp::canAnimate() const {
  if (motion == ShaderMotion::still) return false;
  return ornamentsOn(*this) || (lights && lightPattern != LightPattern::steady);
}

std::string DressUp::label() const {
  // The order of this table is the order of the names in the label, with foliage following in set
  // order.
  const std::pair<bool, const char*> decorations[] = {
      {snowCap.value_or(false), "Snow Cap"},
      {lights, "Lights"},
      {eyes, "Eyes"},
      {snow.value_or(false), "Snow Globe"},
      {construction.value_or(false), "Under Construction"},
      {confetti.value_or(false), "Confetti"},
  };
  std::vector<std::string> names;
  for (const auto& [on, name] : decorations) {
    if (on) names.emplace_back(name);
  }
  if (foliage) {
    for (const Foliage kind : *foliage) names.emplace_back(rawValue(kind));
  }
  if (names.empty()) return "None";
  // Lights on their own get a longer name; together with eyes the label reads "Lights + Eyes".
  if (names.size() == 1 && names.front() == "Lights") return "String Lights";
  std::string text = names.front();
  for (std::size_t i = 1; i < names.size(); ++i) text += " + " + names[i];
  return text;
}

bool DressUp::hasWireEdits() const {
  // A container left empty after its last edit was taken out counts the same as an unset one.
  return (wireOffsets && !wireOffsets->empty()) || (insertedPoints && !insertedPoints->empty()) ||
         (removedPoints && !removedPoints->empty());
}

void DressUp::resetWire() {
  // Unset and not just emptied, so the encoded record leaves these keys out altogether.
  wireOffsets.reset();
  insertedPoints.reset();
  removedPoints.reset();
}

// The sign of the id tells the two kinds of point apart. Negative ids belong to inserted knots,
// which are simply erased; the others have no entry to erase and are recorded as removed instead.
// Any offset goes in both cases, and removing a point twice changes nothing further.
void DressUp::removeWirePoint(int id) {
  if (wireOffsets) wireOffsets->erase(id);
  if (id < 0) {
    if (insertedPoints) std::erase_if(*insertedPoints, [id](const WireKnot& knot) { return knot.id == id; });
  } else {
    if (!removedPoints) removedPoints.emplace();
    removedPoints->insert(id);
  }
}

void DressUp::rehang() {
  resetWire();
  // An unset drape is treated as single, so the first rehang of such a record moves it to double.
  drape = next(drape.value_or(LightDrape::single));
  ++hanging;  // unsigned: wraps to 0 after the largest value
}

void encodeJson(JsonWriter& w, const SprigPlacement& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, SprigPlacement& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const WireKnot& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, WireKnot& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const DressUp& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, DressUp& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
