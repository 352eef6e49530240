/*
 * Turns stored font names into Qt fonts and display titles, and lists the installed choices. Qt's
 * font database answers for families, while fontconfig finds single faces by PostScript name and
 * supplies their family, weight, slant and width. A name is tried as a system design, then as a
 * family, then as a PostScript name, and ends at the bold fixed-pitch font. The family list is
 * kept after its first use, but fontconfig is asked again on each lookup.
 */
#include "artwork/records/BadgeFonts.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>

namespace kd {
namespace {

QFont sized(QFont font, double size, bool bold) {
  font.setPointSizeF(size);
  font.setBold(bold);
  return font;
}

QFont boldFixedPitch(double size) { return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), size, true); }

// An installed font as fontconfig lists it; the family is the first one, the name Qt's
// font database knows it by.
struct InstalledFont {
  std::string postScriptName;
  std::string family;
  std::string fullName;
  // These defaults stay in place when fontconfig has no plain integer for a property, because the
  // failed read leaves its output untouched.
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  int width = FC_WIDTH_NORMAL;
};

std::string text(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  // The returned string belongs to the pattern, so it is copied before the font set that holds the
  // pattern is destroyed.
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

// The installed fonts whose `object` is `value`, sorted by weight, then slant.
std::vector<InstalledFont> installedFonts(const char* object, std::string_view value) {
  std::vector<InstalledFont> fonts;
  const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  // A string_view need not end in a null character, which fontconfig relies on, hence the copy.
  const std::string wanted(value);
  FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(wanted.c_str()));
  // The listed patterns carry just the properties named here; a new InstalledFont field read from
  // fontconfig must be added to this list too.
  const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_POSTSCRIPT_NAME, FC_FAMILY, FC_FULLNAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr),
      FcObjectSetDestroy);
  const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                    FcFontSetDestroy);
  if (!set) return fonts;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    InstalledFont each{.postScriptName = text(font, FC_POSTSCRIPT_NAME),
                       .family = text(font, FC_FAMILY),
                       .fullName = text(font, FC_FULLNAME)};
    if (each.postScriptName.empty()) continue;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &each.weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &each.slant);
    FcPatternGetInteger(font, FC_WIDTH, 0, &each.width);
    fonts.push_back(std::move(each));
  }
  // The PostScript name breaks ties, so fonts of equal weight and slant do not depend on the order
  // in which fontconfig lists them.
  std::ranges::sort(fonts, [](const InstalledFont& a, const InstalledFont& b) {
    return std::tie(a.weight, a.slant, a.postScriptName) < std::tie(b.weight, b.slant, b.postScriptName);
  });
  return fonts;
}

// When several installed files carry the same PostScript name, the sort order decides and the
// lightest, most upright one is taken.
std::optional<InstalledFont> fontNamed(std::string_view postScriptName) {
  std::vector<InstalledFont> fonts = installedFonts(FC_POSTSCRIPT_NAME, postScriptName);
  if (fonts.empty()) return std::nullopt;
  return std::move(fonts.front());
}

}  // namespace

const std::vector<std::string>& BadgeFonts::families() {
  // Filled on the first call and kept, so fonts installed while the process runs do not appear
  // here.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) {
      if (!family.startsWith(QLatin1Char('.'))) names.push_back(family.toStdString());
    }
    // Comparing UTF-8 strings byte by byte gives code-point order, independent of the locale.
    std::sort(names.begin(), names.end());
    return names;
  }();
  return list;
}

std::vector<FontMember> BadgeFonts::members(std::string_view family) {
  std::vector<FontMember> members;
  for (const InstalledFont& font : installedFonts(FC_FAMILY, family)) {
    // The same face can be installed in more than one file. Weight sorts before the name, so
    // duplicates need not be neighbours and the whole list is searched.
    if (std::ranges::any_of(members, [&](const FontMember& m) { return m.postScriptName == font.postScriptName; }))
      continue;
    members.push_back({font.postScriptName, font.fullName.empty() ? font.postScriptName : font.fullName});
  }
  return members;
}

QFont BadgeFonts::resolve(std::string_view name, double size) {
  // Tested before the installed families, so a real family with one of these names does not
  // replace the system design.
  if (name == "SF Pro" || name == "SF Rounded") return sized(QGuiApplication::font(), size, true);
  if (name == "SF Mono") return boldFixedPitch(size);
  const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (QFontDatabase::hasFamily(family)) {
    QFont font(family);
    font.setPointSizeF(size);
    return font;
  }
  const std::optional<InstalledFont> member = fontNamed(name);
  // Fontconfig may list a font whose family Qt does not know; asking Qt for it would bring an
  // arbitrary substitute instead of the fixed-pitch fallback.
  if (!member || !QFontDatabase::hasFamily(QString::fromStdString(member->family))) return boldFixedPitch(size);
  // Asked for by weight, slant and width rather than by style name, which font
  // databases spell differently.
  QFont font(QString::fromStdString(member->family));
  // Fontconfig has its own weight scale, on which bold is 200; the conversion gives the 700 that
  // QFont expects.
  font.setWeight(static_cast<QFont::Weight>(FcWeightToOpenType(member->weight)));
  if (member->slant == FC_SLANT_ITALIC) font.setStyle(QFont::StyleItalic);
  if (member->slant == FC_SLANT_OBLIQUE) font.setStyle(QFont::StyleOblique);
  // Both scales are percentages of the normal width, 100 being normal and 75 condensed, so the
  // value passes unchanged.
  font.setStretch(member->width);
  font.setPointSizeF(size);
  return font;
}

std::string BadgeFonts::title(std::string_view name) {
  if (std::find(systemNames.begin(), systemNames.end(), name) != systemNames.end()) return std::string(name);
  const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  if (!QFontDatabase::hasFamily(family)) {
    if (const std::optional<InstalledFont> member = fontNamed(name); member && !member->fullName.empty()) {
      return member->fullName;
    }
  }
  // Only the family is read from this font, so the size is merely a value resolve() needs.
  const QString shown = QFontInfo(resolve(name, 13)).family();
  return shown.isEmpty() ? std::string(name) : shown.toStdString();
}

}  // namespace kd
