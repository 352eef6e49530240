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
  EXPECT_EQ(&BadgeFonts::families(), &families);
}

TEST(BadgeFonts, NamesResolveWithTheirFallbacks) {
  const QString fixedFamily = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  const QString defaultFamily = QFontInfo(QGuiApplication::font()).family();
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
    EXPECT_EQ(QFontInfo(font).family(), c.family) << c.name;
    EXPECT_EQ(font.bold(), c.bold) << c.name;
    EXPECT_EQ(font.pointSizeF(), 21) << c.name;
  }
  const QFont named = BadgeFonts::resolve(installed.toStdString(), 13);
  EXPECT_EQ(named.family(), installed);
  EXPECT_FALSE(named.bold());
}

TEST(BadgeFonts, TitlesKeepSystemNamesAndShowResolvedFamilies) {
  for (auto name : BadgeFonts::systemNames) EXPECT_EQ(BadgeFonts::title(name), name);
  const std::string fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toStdString();
  EXPECT_EQ(BadgeFonts::title("No Such Font"), fixed);
  EXPECT_EQ(BadgeFonts::title("DejaVu Serif"), "DejaVu Serif");
}

}  // namespace
}  // namespace kd
