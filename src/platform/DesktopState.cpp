/*
 * Decodes a JSON description of a desktop (applications with their element trees, windows, pointer
 * and input state) into a DesktopState, and throws JsonError for a value of the wrong type or out
 * of range. parseDesktopState goes through the top-level keys and hands applications, windows and
 * elements to a function each, which rest on small typed readers. A reader throws only the bare
 * reason; withKey and withIndex add the path as the error passes up through them. Optional keys
 * that are absent leave the field's default, and unknown keys are ignored. Checks that span
 * several values run once those values are decoded.
 */
#include "platform/DesktopState.h"

#include "json/JsonCodec.h"
#include "json/JsonFile.h"

#include <boost/json/value.hpp>

#include <cmath>
#include <set>

namespace kd::platform {
namespace {

// No screen is a million points away; a larger coordinate is a broken file.
constexpr double kMaxCoordinate = 1e6;
// Upper limit for both times since the last input; the lower one is zero.
constexpr double kMaxSeconds = 1e9;
constexpr double kMaxLatency = 10;

// Runs `decode` for the value under `key`, naming the key in any error.
template <class F>
void withKey(std::string_view key, F&& decode) {
  // Caught by reference and passed on with a bare `throw`, so the same error object gains one step
  // of its path at each level.
  try {
    decode();
  } catch (JsonError& e) {
    e.prependKey(key);
    throw;
  }
}

// The counterpart for array positions. The innermost step is added first: a negative size in an
// application's AXFrame gets index 1, then AXFrame, then element, then the application's index,
// then applications.
template <class F>
void withIndex(std::size_t index, F&& decode) {
  try {
    decode();
  } catch (JsonError& e) {
    e.prependIndex(index);
    throw;
  }
}

double number(const JsonValue& j, double min, double max) {
  DecodeContext context;
  double v = 0;
  decodeJson(j, v, context);
  // Tested before the range, because NaN compares false with both limits and would pass as being
  // in range.
  if (!std::isfinite(v)) throw JsonError("not a finite number");
  if (v < min || v > max) throw JsonError("out of range");
  return v;
}

// Both limits are included. Callers pass limits that fit the field they fill, so the casts around
// the calls can't change the value; keep the two in step when a field's type changes.
std::int64_t integer(const JsonValue& j, std::int64_t min, std::int64_t max) {
  DecodeContext context;
  std::int64_t v = 0;
  decodeJson(j, v, context);
  if (v < min || v > max) throw JsonError("out of range");
  return v;
}

// Strict on purpose of type: 0, 1 or "true" is not taken for a Boolean.
bool boolean(const JsonValue& j) {
  if (!j.is_bool()) throw JsonError("expected a Boolean");
  return j.get_bool();
}

// The result refers into `j` and is valid only as long as the document is.
const boost::json::array& array(const JsonValue& j) {
  const auto* a = j.if_array();
  if (!a) throw JsonError("expected an array");
  return *a;
}

// Names the key itself, since no value exists yet for withKey to wrap. For the same reason
// requiredKey calls this outside withKey; inside it, the key would appear twice in the path.
const JsonValue& required(const JsonObject& object, std::string_view key) {
  const JsonValue* j = findKey(object, key);
  if (!j) {
    JsonError e("missing");
    e.prependKey(key);
    throw e;
  }
  return *j;
}

// Calls `decode` with the value under `key` when the object has one.
template <class F>
void optionalKey(const JsonObject& object, std::string_view key, F&& decode) {
  if (const JsonValue* j = findKey(object, key)) withKey(key, [&] { decode(*j); });
}

template <class F>
void requiredKey(const JsonObject& object, std::string_view key, F&& decode) {
  const JsonValue& j = required(object, key);
  withKey(key, [&] { decode(j); });
}

// Also reads the size of a frame, so negative numbers pass here and frame() has to refuse them.
QPointF point(const JsonValue& j) {
  const auto& a = array(j);
  if (a.size() != 2) throw JsonError("expected [x, y]");
  return {number(a[0], -kMaxCoordinate, kMaxCoordinate), number(a[1], -kMaxCoordinate, kMaxCoordinate)};
}

// For example [[10, 20], [300, 40]] is a rectangle at (10, 20), 300 wide and 40 high. A width or
// height of zero is allowed.
QRectF frame(const JsonValue& j) {
  const auto& a = array(j);
  if (a.size() != 2) throw JsonError("expected [[x, y], [w, h]]");
  QPointF origin, size;
  withIndex(0, [&] { origin = point(a[0]); });
  withIndex(1, [&] {
    size = point(a[1]);
    if (size.x() < 0 || size.y() < 0) throw JsonError("negative size");
  });
  return {origin, QSizeF(size.x(), size.y())};
}

// Makes a copy, because the parsed document is gone once parseDesktopState returns.
std::string string(const JsonValue& j) { return std::string(jsonString(j)); }

// A named attribute's value: its own type, or null for an attribute without a value.
AXValue attributeValue(std::string_view name, const JsonValue& j) {
  // Comes before the tests by name, so null is accepted for AXFrame and AXURL too. A reference
  // that is null also ends up here, as node() doesn't treat it as a reference.
  if (j.is_null()) return std::monostate{};
  if (name == "AXFrame") return frame(j);
  if (name == "AXURL") {
    // Strict mode refuses a malformed address, where Qt's default mode would try to repair it.
    QUrl url(QString::fromStdString(string(j)), QUrl::StrictMode);
    if (!url.isValid()) throw JsonError("not a URL");
    return url;
  }
  // A range is an array; another value keeps its type, as a misbehaving application's might.
  if (name == "AXSelectedTextRange" && j.is_array()) {
    // [5, 3] gives location 5 and length 3. Each must lie between 0 and INT32_MAX; a range given
    // as a string or number skips this block and is kept as it is.
    const auto& a = array(j);
    if (a.size() != 2) throw JsonError("expected [location, length]");
    AXTextRange range;
    withIndex(0, [&] { range.location = integer(a[0], 0, INT32_MAX); });
    withIndex(1, [&] { range.length = integer(a[1], 0, INT32_MAX); });
    return range;
  }
  // These go through string() whatever their JSON type is, unlike the names handled below.
  if (name == "AXRole" || name == "AXSubrole" || name == "AXTitle" || name == "AXStatusLabel" ||
      name == "AXOrientation") {
    return string(j);
  }
  // Any other attribute keeps its JSON type, so a tree can hold values of odd types.
  if (j.is_string()) return string(j);
  if (j.is_bool()) return j.get_bool();
  // Whole numbers and fractions both become a double. Arrays and objects match none of these tests
  // and reach the error.
  if (j.is_number()) return number(j, -kMaxCoordinate, kMaxCoordinate);
  throw JsonError("expected a string, number or Boolean");
}

// The codes a stand-in element may fail with.
AXError failureCode(const JsonValue& j) {
  // Only the codes in this list are accepted, so a new AXError that a file should be able to name
  // must be added here.
  const auto code = integer(j, INT32_MIN, INT32_MAX);
  for (AXError e : {AXError::apiDisabled, AXError::invalidElement, AXError::cannotComplete,
                    AXError::attributeUnsupported, AXError::noValue, AXError::failure}) {
    if (static_cast<int>(e) == code) return e;
  }
  throw JsonError("not a failure code");
}

// A place in an application's tree: child indices from the application element.
std::vector<std::uint32_t> place(const JsonValue& j) {
  // An empty array means the application element itself, and [0, 2] the third child of its first
  // child. The limit of 32 steps matches node(): with the root at depth 0, the deepest element
  // allowed is 32 steps away. Whether the tree has such an element is not checked here.
  std::vector<std::uint32_t> path;
  const auto& a = array(j);
  if (a.size() > 32) throw JsonError("nested too deeply");
  for (std::size_t i = 0; i < a.size(); ++i) {
    withIndex(i, [&] { path.push_back(static_cast<std::uint32_t>(integer(a[i], 0, 1 << 20))); });
  }
  return path;
}

// "AXMainWindow", "AXFocusedWindow" and "AXFocusedUIElement" hold one place, "AXWindows" a
// list of them; null is an attribute without a value.
bool isReference(std::string_view name) {
  return name == "AXMainWindow" || name == "AXFocusedWindow" || name == "AXFocusedUIElement" || name == "AXWindows";
}

// Decodes one element and, through AXChildren, everything below it. Each key goes to the first
// branch that matches: children, selection, references to other places, the keys without the AX
// prefix that steer the element, and last the plain attributes. A key that matches none is
// skipped.
AXNode node(const JsonValue& j, int depth) {
  // Deeper trees than this are no Dock's; the limit keeps a hostile file from the stack.
  if (depth > 32) throw JsonError("nested too deeply");
  const JsonObject& object = jsonObject(j);
  AXNode n;
  for (const auto& entry : object) {
    // Named, not bound: clang 14 cannot capture a structured binding in a lambda.
    const std::string_view name = entry.key();
    const JsonValue& value = entry.value();
    withKey(name, [&] {
      if (name == "AXChildren") {
        const auto& a = array(value);
        n.children.reserve(a.size());
        // The depth grows by one per level, which is what the limit at the top counts.
        for (std::size_t i = 0; i < a.size(); ++i) withIndex(i, [&] { n.children.push_back(node(a[i], depth + 1)); });
      } else if (name == "AXSelectedChildren") {
        std::vector<std::size_t> selected;
        const auto& a = array(value);
        for (std::size_t i = 0; i < a.size(); ++i) {
          withIndex(i, [&] { selected.push_back(static_cast<std::size_t>(integer(a[i], 0, 1 << 20))); });
        }
        // An empty array still sets the field, so an empty selection differs from an element
        // without that key.
        n.selectedChildren = std::move(selected);
      } else if (isReference(name) && !value.is_null()) {
        // The flag keeps a list apart from a single place: AXMainWindow holds [0], AXWindows holds
        // [[0]]. An AXWindows of [] is a list without places.
        AXReference reference{std::string(name), {}, name == "AXWindows"};
        if (reference.list) {
          const auto& a = array(value);
          for (std::size_t i = 0; i < a.size(); ++i) withIndex(i, [&] { reference.places.push_back(place(a[i])); });
        } else {
          reference.places.push_back(place(value));
        }
        n.references.push_back(std::move(reference));
      } else if (name == "latency") {
        n.latency = number(value, 0, kMaxLatency);
      } else if (name == "failure") {
        n.failure = failureCode(value);
      } else if (name == "links") {
        const auto& a = array(value);
        for (std::size_t i = 0; i < a.size(); ++i) withIndex(i, [&] { n.links.push_back(place(a[i])); });
      } else if (name == "combinedReads") {
        n.combinedReads = boolean(value);
      } else if (name.starts_with("AX") && name != "AXParent") {
        // Comes last so that the AX names with a meaning of their own are not stored as attributes
        // as well; one of the references reaches this line only when it is null. AXParent is left
        // out, as the nesting already gives the parent.
        n.set(name, attributeValue(name, value));
      }
    });
  }
  // Has to wait until the loop is done, because AXSelectedChildren may stand before AXChildren in
  // the file. With two children, 0 and 1 pass and 2 is refused.
  if (n.selectedChildren) {
    withKey("AXSelectedChildren", [&] {
      for (std::size_t index : *n.selectedChildren) {
        if (index >= n.children.size()) throw JsonError("no child " + std::to_string(index));
      }
    });
  }
  return n;
}

DesktopApplication application(const JsonValue& j) {
  const JsonObject& object = jsonObject(j);
  DesktopApplication a;
  RunningApplication& app = a.application;
  DecodeContext context;
  requiredKey(object, "pid",
              [&](const JsonValue& v) { app.pid = static_cast<std::int32_t>(integer(v, 1, INT32_MAX)); });
  requiredKey(object, "bundleIdentifier", [&](const JsonValue& v) { app.bundleIdentifier = string(v); });
  optionalKey(object, "bundlePath", [&](const JsonValue& v) { app.bundlePath = string(v); });
  requiredKey(object, "localizedName", [&](const JsonValue& v) { app.localizedName = string(v); });
  optionalKey(object, "activationPolicy", [&](const JsonValue& v) { decodeJson(v, app.activationPolicy, context); });
  optionalKey(object, "terminated", [&](const JsonValue& v) { app.terminated = boolean(v); });
  // The application element is the root, at depth 0; places are counted from it.
  optionalKey(object, "element", [&](const JsonValue& v) { a.element = node(v, 0); });
  optionalKey(object, "automation",
              [&](const JsonValue& v) { a.automation = static_cast<int>(integer(v, INT32_MIN, INT32_MAX)); });
  return a;
}

WindowInfo window(const JsonValue& j) {
  const JsonObject& object = jsonObject(j);
  WindowInfo w;
  // Zero is refused as a window number, here and for the switcher's window.
  requiredKey(object, "number",
              [&](const JsonValue& v) { w.number = static_cast<std::uint32_t>(integer(v, 1, UINT32_MAX)); });
  requiredKey(object, "ownerPID",
              [&](const JsonValue& v) { w.ownerPid = static_cast<std::int32_t>(integer(v, 1, INT32_MAX)); });
  requiredKey(object, "layer", [&](const JsonValue& v) { w.layer = static_cast<int>(integer(v, -100000, 100000)); });
  optionalKey(object, "onScreen", [&](const JsonValue& v) { w.onScreen = boolean(v); });
  optionalKey(object, "alpha", [&](const JsonValue& v) { w.alpha = number(v, 0, 1); });
  requiredKey(object, "bounds", [&](const JsonValue& v) { w.bounds = frame(v); });
  optionalKey(object, "name", [&](const JsonValue& v) { w.name = string(v); });
  return w;
}

// The first bad element ends the decoding: its error leaves with the index added, and no partial
// list is returned.
template <class T, class F>
std::vector<T> list(const JsonValue& j, F&& decode) {
  const auto& a = array(j);
  std::vector<T> result;
  result.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) withIndex(i, [&] { result.push_back(decode(a[i])); });
  return result;
}

}  // namespace

// Null means the name isn't there; an attribute without a value is found and holds std::monostate.
// The pointer leads into `attributes`, so don't keep it across a call of set().
const AXValue* AXNode::find(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// Replaces the value in place when the name exists, so each name occurs once as long as attributes
// are added through here, and the order stays that of first insertion.
void AXNode::set(std::string_view name, AXValue value) {
  for (auto& [key, existing] : attributes) {
    if (key == name) {
      existing = std::move(value);
      return;
    }
  }
  attributes.emplace_back(std::string(name), std::move(value));
}

DesktopState parseDesktopState(std::string_view text) {
  // `object` and the values handed to the lambdas refer into this document, so it must stay alive
  // until the end of the function.
  const JsonValue document = parseJson(text);
  const JsonObject& object = jsonObject(document);
  DesktopState s;
  optionalKey(object, "trusted", [&](const JsonValue& v) { s.trusted = boolean(v); });
  optionalKey(object, "reduceMotion", [&](const JsonValue& v) { s.reduceMotion = boolean(v); });
  optionalKey(object, "lowPowerMode", [&](const JsonValue& v) { s.lowPowerMode = boolean(v); });
  optionalKey(object, "secureInput", [&](const JsonValue& v) { s.secureInput = boolean(v); });
  // The reader is signed, so the limit is INT64_MAX and the topmost of the 64 bits can't be set.
  optionalKey(object, "modifierFlags",
              [&](const JsonValue& v) { s.modifierFlags = static_cast<std::uint64_t>(integer(v, 0, INT64_MAX)); });
  optionalKey(object, "leftButton", [&](const JsonValue& v) { s.leftButton = boolean(v); });
  optionalKey(object, "pointer", [&](const JsonValue& v) { s.pointer = point(v); });
  optionalKey(object, "secondsSinceKeyDown",
              [&](const JsonValue& v) { s.secondsSinceKeyDown = number(v, 0, kMaxSeconds); });
  optionalKey(object, "secondsSinceMouseMoved",
              [&](const JsonValue& v) { s.secondsSinceMouseMoved = number(v, 0, kMaxSeconds); });
  optionalKey(object, "keyDownCount",
              [&](const JsonValue& v) { s.keyDownCount = static_cast<std::uint32_t>(integer(v, 0, UINT32_MAX)); });
  optionalKey(object, "applications",
              [&](const JsonValue& v) { s.applications = list<DesktopApplication>(v, application); });
  optionalKey(object, "windows", [&](const JsonValue& v) { s.windows = list<WindowInfo>(v, window); });
  optionalKey(object, "dockLevel",
              [&](const JsonValue& v) { s.dockLevel = static_cast<int>(integer(v, -100000, 100000)); });
  optionalKey(object, "switcher", [&](const JsonValue& v) {
    const JsonObject& switcher = jsonObject(v);
    StandInSwitcher result;
    requiredKey(switcher, "buttons", [&](const JsonValue& b) {
      const auto& a = array(b);
      // These trees start at depth 2, which leaves them 30 further levels before node() refuses
      // them.
      for (std::size_t i = 0; i < a.size(); ++i) withIndex(i, [&] { result.buttons.push_back(node(a[i], 2)); });
    });
    requiredKey(switcher, "frame", [&](const JsonValue& f) { result.frame = frame(f); });
    optionalKey(switcher, "window",
                [&](const JsonValue& w) { result.window = static_cast<std::uint32_t>(integer(w, 1, UINT32_MAX)); });
    s.switcher = std::move(result);
  });
  optionalKey(object, "automationConsent", [&](const JsonValue& v) {
    for (const auto& entry : jsonObject(v)) {
      withKey(entry.key(), [&] {
        s.automationConsent[std::string(entry.key())] = static_cast<int>(integer(entry.value(), INT32_MIN, INT32_MAX));
      });
    }
  });
  // Must come after the applications are decoded, since it searches them; the order of the keys in
  // the file doesn't matter. The `return` leaves only the lambda. Without applications, any
  // frontmost pid is refused.
  optionalKey(object, "frontmost", [&](const JsonValue& v) {
    s.frontmost = static_cast<std::int32_t>(integer(v, 1, INT32_MAX));
    for (const DesktopApplication& a : s.applications) {
      if (a.application.pid == *s.frontmost) return;
    }
    throw JsonError("no application with this pid");
  });
  // Pids have to be unique for a pid to name one application. The error points at the repeat: for
  // pids 7, 9, 7 it is index 2. When the file has no applications the loop has nothing to do.
  withKey("applications", [&] {
    std::set<std::int32_t> pids;
    for (std::size_t i = 0; i < s.applications.size(); ++i) {
      withIndex(i, [&] {
        if (!pids.insert(s.applications[i].application.pid).second) throw JsonError("pid: used twice");
      });
    }
  });
  return s;
}

}  // namespace kd::platform
