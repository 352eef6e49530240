// Where an application's switcher button was last seen, kept in the user defaults so
// that its artwork can wait over the button from the switcher's first frame on, across
// launches. One value per installed bundle, under "Kaleidrop.switcherLayout." and the
// bundle's resolved path, as Base64 text of compact JSON:
//   {"index":1,"tile":[[500,350],[100,100]],"primary":[[0,0],[1280,800]],"badge":"3"}
// ("badge" left out when the button has none).
#pragma once

#include <QRectF>

#include <optional>
#include <string>
#include <string_view>

namespace kd {
class UserDefaults;
}

namespace kd::switcher {

struct OpeningLayout {
  int index = 0;   // among the switcher list's children
  QRectF tile;     // the button's frame, accessibility coordinates
  QRectF primary;  // the primary screen's frame when the button was seen
  std::optional<std::string> badge;

  // Exact: the rectangles compare without tolerance.
  bool operator==(const OpeningLayout& o) const;
};

std::string openingLayoutKey(const std::string& bundlePath);
std::string encodeOpeningLayout(const OpeningLayout& layout);
// Exactly the keys above, of their types, "index" within int; anything else is none.
std::optional<OpeningLayout> decodeOpeningLayout(std::string_view json);

// The stored layout; none when absent or not one. A stored value is never changed here.
std::optional<OpeningLayout> readOpeningLayout(const UserDefaults& defaults, const std::string& bundlePath);
void writeOpeningLayout(UserDefaults& defaults, const std::string& bundlePath, const OpeningLayout& layout);

}  // namespace kd::switcher
