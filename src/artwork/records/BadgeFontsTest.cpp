/*
 * Checks font lists, name resolution and titles against the fonts of the machine that runs the
 * tests. The families expected for system designs and fallbacks are read from Qt at run time,
 * while the named DejaVu faces must be installed. An application object has to exist before these
 * calls.
 */
#include "artwork/records/BadgeFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace kd {
namespace {

TEST(BadgeFonts, FamiliesAreSortedWithoutHiddenNames) {
  const auto& families = BadgeFonts::families();
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_TRUE(std::none_of(families.begin(), families.end(), [](const auto& f) { return f.starts_with('.'); }));
  // Equal addresses show that the list is built once and handed out by reference.
  EXPECT_EQ(&BadgeFonts::families(), &families);
}

TEST(BadgeFonts, NamesResolveWithTheirFallbacks) {
  const QString fixedFamily = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  const QString defaultFamily = QFontInfo(QGuiApplication::font()).family();
  // With equal families the cases below could not tell the fixed-pitch fallback from the
  // application font, so the test stops here.
  ASSERT_NE(fixedFamily, defaultFamily);
  const QString installed = QString::fromStdString(BadgeFonts::families().front());
  const struct {
    const char* name;
    QString family;
    bool bold;
  } cases[] = {
      {"SF Pro", defaultFamily, true}, {"SF Rounded", defaultFamily, true},
      {"SF Mono", fixedFamily, true},  {"No Such Font", fixedFamily, true},
      {"", fixedFamily, true},
  };
  for (const auto& c : cases) {
    const QFont font = BadgeFonts::resolve(c.name, 21);
    // QFontInfo reports the font actually matched, whereas QFont::family() would merely repeat the
    // name that was asked for.
    EXPECT_EQ(QFontInfo(font).family(), c.family) << c.name;
    EXPECT_EQ(font.bold(), c.bold) << c.name;
    EXPECT_EQ(font.pointSizeF(), 21) << c.name;
  }
  const QFont named = BadgeFonts::resolve(installed.toStdString(), 13);
  EXPECT_EQ(named.family(), installed);
  // Unlike the system designs and the fallback, a family chosen by name is not made bold.
  EXPECT_FALSE(named.bold());
}

TEST(BadgeFonts, TitlesKeepSystemNamesAndShowResolvedFamilies) {
  for (auto name : BadgeFonts::systemNames) EXPECT_EQ(BadgeFonts::title(name), name);
  const std::string fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString();
  EXPECT_EQ(BadgeFonts::title("No Such Font"), fixed);
  // If this family were absent, the title would be that of the fixed-pitch fallback, as in the
  // case above.
  EXPECT_EQ(BadgeFonts::title("DejaVu Serif"), "DejaVu Serif");
}

// A member is stored by its PostScript name, which reads back as that very face and shows
// its display name.
TEST(BadgeFonts, MembersAreChosenAndReadBackByPostScriptName) {
  const std::vector<FontMember> members = BadgeFonts::members("DejaVu Sans");
  ASSERT_FALSE(members.empty()) << "fonts-dejavu-core is installed";
  const auto bold = std::ranges::find(members, std::string("DejaVuSans-Bold"), &FontMember::postScriptName);
  ASSERT_NE(bold, members.end());
  EXPECT_EQ(bold->title, "DejaVu Sans Bold");
  EXPECT_EQ(std::ranges::count(members, bold->postScriptName, &FontMember::postScriptName), 1);
  EXPECT_TRUE(BadgeFonts::members("No Such Font").empty());

  const QFont font = BadgeFonts::resolve("DejaVuSans-Bold", 17);
  // Going through QFontInfo proves that family and weight together led to an installed bold face,
  // not just that bold was requested.
  EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
  EXPECT_TRUE(QFontInfo(font).bold());
  EXPECT_EQ(font.pointSizeF(), 17);
  EXPECT_EQ(BadgeFonts::title("DejaVuSans-Bold"), "DejaVu Sans Bold");
  // A family keeps its own name; so does a name that is neither.
  EXPECT_EQ(BadgeFonts::title("DejaVu Sans"), "DejaVu Sans");
}

}  // namespace
}  // namespace kd
