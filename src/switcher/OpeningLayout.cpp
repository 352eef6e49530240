/*
 * Turns a switcher button's layout into JSON and back, and stores it in the user defaults under a
 * key made from the bundle's path. Writing encodes and then sets the value; reading checks that
 * the key exists, fetches the bytes and decodes them. The decoder is strict: a value that departs
 * from the expected shape yields no layout at all rather than a partly filled one, so the encoder
 * and the decoder have to change together.
 */
#include "switcher/OpeningLayout.h"

#include "json/JsonWriter.h"
#include "platform/UserDefaults.h"
#include "switcher/OpeningSearch.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <climits>
#include <cmath>

namespace kd::switcher {
namespace {

// Written as two pairs, origin then size: x 500, y 350, width 100 and height 100 become
// [[500,350],[100,100]].
void writeRect(JsonWriter& w, const QRectF& r) {
  w.beginArray();
  w.beginArray();
  w.number(r.x());
  w.number(r.y());
  w.endArray();
  w.beginArray();
  w.number(r.width());
  w.number(r.height());
  w.endArray();
  w.endArray();
}

// The parser keeps integers and fractions as different kinds, so 500 and 500.5 arrive as different
// types; both must be accepted as coordinates. Infinite values and non-numbers give none.
std::optional<double> number(const boost::json::value& v) {
  if (v.is_int64()) return static_cast<double>(v.get_int64());
  if (v.is_uint64()) return static_cast<double>(v.get_uint64());
  if (v.is_double() && std::isfinite(v.get_double())) return v.get_double();
  return std::nullopt;
}

// Accepts exactly two arrays of two numbers. They land in one flat array at i * 2 + j, so the
// height, at i = 1 and j = 1, is values[3]. The sign of the sizes is not checked.
std::optional<QRectF> readRect(const boost::json::value& v) {
  const auto* outer = v.if_array();
  if (!outer || outer->size() != 2) return std::nullopt;
  double values[4];
  for (std::size_t i = 0; i < 2; ++i) {
    const auto* pair = (*outer)[i].if_array();
    if (!pair || pair->size() != 2) return std::nullopt;
    for (std::size_t j = 0; j < 2; ++j) {
      const auto n = number((*pair)[j]);
      if (!n) return std::nullopt;
      values[i * 2 + j] = *n;
    }
  }
  return QRectF(values[0], values[1], values[2], values[3]);
}

}  // namespace

// QRectF's own == allows a tolerance, so the rectangles go through sameRect instead. A missing
// badge and an empty one count as different.
bool OpeningLayout::operator==(const OpeningLayout& o) const {
  return index == o.index && sameRect(tile, o.tile) && sameRect(primary, o.primary) && badge == o.badge;
}

std::string openingLayoutKey(const std::string& bundlePath) { return "Kaleidrop.switcherLayout." + bundlePath; }

std::string encodeOpeningLayout(const OpeningLayout& layout) {
  JsonWriter w;
  w.beginObject();
  w.key("index");
  w.integer(layout.index);
  w.key("tile");
  writeRect(w, layout.tile);
  w.key("primary");
  writeRect(w, layout.primary);
  // An empty badge is still written, as "", so that it reads back as present and stays distinct
  // from no badge.
  if (layout.badge) {
    w.key("badge");
    w.string(*layout.badge);
  }
  w.endObject();
  return w.take();
}

std::optional<OpeningLayout> decodeOpeningLayout(std::string_view json) {
  boost::system::error_code error;
  // Given an error code, the parser reports malformed text through it instead of throwing, and the
  // result is then treated like a value that is not an object.
  const boost::json::value value = boost::json::parse(boost::json::string_view(json.data(), json.size()), error);
  const auto* object = error ? nullptr : value.if_object();
  if (!object) return std::nullopt;
  OpeningLayout layout;
  // The flags are needed because a default-made layout looks like a stored one with index 0 and
  // empty rectangles.
  bool hasIndex = false, hasTile = false, hasPrimary = false;
  for (const auto& [key, v] : *object) {
    if (key == "index") {
      // 1.0 is a double here and is refused, as is 2147483648, which would not fit an int.
      if (v.is_int64() && v.get_int64() >= INT_MIN && v.get_int64() <= INT_MAX) {
        layout.index = static_cast<int>(v.get_int64());
        hasIndex = true;
      } else {
        return std::nullopt;
      }
    } else if (key == "tile" || key == "primary") {
      const auto rect = readRect(v);
      if (!rect) return std::nullopt;
      (key == "tile" ? layout.tile : layout.primary) = *rect;
      (key == "tile" ? hasTile : hasPrimary) = true;
    } else if (key == "badge") {
      if (!v.is_string()) return std::nullopt;
      layout.badge = std::string(v.get_string());
    } else {
      return std::nullopt;
    }
  }
  // The badge alone may be missing.
  if (!hasIndex || !hasTile || !hasPrimary) return std::nullopt;
  return layout;
}

std::optional<OpeningLayout> readOpeningLayout(const UserDefaults& defaults, const std::string& bundlePath) {
  const std::string key = openingLayoutKey(bundlePath);
  if (!defaults.contains(key)) return std::nullopt;
  const QByteArray data = defaults.get(DefaultsKey<QByteArray>{key});
  // The view borrows the bytes of data, which stays alive through the call; the decoded layout
  // holds its own copy of the badge.
  return decodeOpeningLayout(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

void writeOpeningLayout(UserDefaults& defaults, const std::string& bundlePath, const OpeningLayout& layout) {
  const std::string key = openingLayoutKey(bundlePath);
  defaults.set(DefaultsKey<QByteArray>{key}, QByteArray::fromStdString(encodeOpeningLayout(layout)));
}

}  // namespace kd::switcher
