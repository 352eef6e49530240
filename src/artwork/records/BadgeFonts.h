// The font names that styles and live-icon options store as plain text (badge,
// countdown and clock fonts), and the fonts they stand for.
#pragma once

#include <QFont>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

// One installed font of a family, as the menus offer it.
struct FontMember {
  std::string postScriptName;  // what a choice stores
  std::string title;           // the font's display name ("DejaVu Sans Bold")

  bool operator==(const FontMember&) const = default;
};

struct BadgeFonts {
  static constexpr std::string_view defaultName = "SF Rounded";
  // The names that stand for the system font's designs rather than installed
  // families, in menu order.
  static constexpr std::array<std::string_view, 3> systemNames = {"SF Pro", "SF Rounded", "SF Mono"};

  // The installed families without hidden ones (a leading "."), in code-point order.
  // Built once per process; needs the application object.
  static const std::vector<std::string>& families();

  // The installed fonts of `family` by PostScript name, lightest first and upright
  // before slanted, each once; fonts without a PostScript name are left out. Asked of
  // fontconfig on each call.
  static std::vector<FontMember> members(std::string_view family);

  // The font a name stands for at `size` points; never fails. The system designs
  // are the bold application font ("SF Pro"; also "SF Rounded", as there is no
  // rounded design here) and the bold fixed-pitch system font ("SF Mono"); any other
  // name is that family, else the installed font with that PostScript name, else the
  // bold fixed-pitch font.
  static QFont resolve(std::string_view name, double size);

  // The name to show for a font choice: system names as they are, a PostScript name
  // as its font's display name, any other name as the family it resolves to.
  static std::string title(std::string_view name);
};

}  // namespace kd
