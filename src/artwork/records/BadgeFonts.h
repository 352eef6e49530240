// The font names that styles and live-icon options store as plain text (badge,
// countdown and clock fonts), and the fonts they stand for.
#pragma once

#include <QFont>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

struct BadgeFonts {
  static constexpr std::string_view defaultName = "SF Rounded";
  // The names that stand for the system font's designs rather than installed
  // families, in menu order.
  static constexpr std::array<std::string_view, 3> systemNames = {"SF Pro", "SF Rounded", "SF Mono"};

  // The installed families without hidden ones (a leading "."), in code-point order.
  // Built once per process; needs the application object.
  static const std::vector<std::string>& families();

  // The font a name stands for at `size` points; never fails. The system designs
  // are the bold application font ("SF Pro"; also "SF Rounded", as there is no
  // rounded design here) and the bold fixed-pitch system font ("SF Mono"); any other
  // name is that family, or the bold fixed-pitch font when no family has that name.
  static QFont resolve(std::string_view name, double size);

  // The name to show for a font choice: system names as they are, any other name
  // as the family it resolves to.
  static std::string title(std::string_view name);
};

}  // namespace kd
