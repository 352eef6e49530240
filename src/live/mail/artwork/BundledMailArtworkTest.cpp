// The bundled envelope artwork: every theme carries its pictures and complete cycles, and
// each frame the engine asks for composes from a patch that decodes.
#include "live/mail/artwork/MailArtwork.h"

#include "json/EnumCases.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(BundledMailArtworkTest, EveryThemeHasItsPicturesAndFullCycles) {
  const std::pair<const char*, int> cycles[] = {
      {"arrival", 120}, {"compose", 24}, {"writing", 24}, {"fetch", 24}, {"glint", 24}};
  for (const auto& theme : kMailThemeCases) {
    SCOPED_TRACE(theme.raw);
    EXPECT_TRUE(idleSource(theme.value));
    EXPECT_TRUE(sampleURL(theme.value, std::nullopt, true));
    for (const auto& style : kMailWritingStyleCases) EXPECT_TRUE(sampleURL(theme.value, style.value, true));
    const QString folder = QStringLiteral(":/MailFrames/") + QString::fromUtf8(theme.raw) + u'/';
    for (const auto& [name, count] : cycles) {
      QStringList variants{QString::fromUtf8(name)};
      if (std::string_view(name) == "compose" || std::string_view(name) == "writing")
        for (const auto& style : kMailWritingStyleCases)
          variants << QString::fromUtf8(style.raw) + u'-' + QString::fromUtf8(name);
      for (const QString& variant : variants) {
        SCOPED_TRACE(variant.toStdString());
        QFile frames(folder + variant + QStringLiteral(".frames")), index(folder + variant + QStringLiteral(".json"));
        ASSERT_TRUE(frames.open(QIODevice::ReadOnly));
        ASSERT_TRUE(index.open(QIODevice::ReadOnly));
        const QByteArray bytes = frames.readAll();
        const QJsonArray elements = QJsonDocument::fromJson(index.readAll()).array();
        ASSERT_EQ(elements.size(), count);
        for (const auto& element : elements) {
          const QJsonArray e = element.toArray();
          ASSERT_EQ(e.size(), 6);
          const auto offset = e[0].toInteger(), length = e[1].toInteger();
          ASSERT_LE(offset + length, bytes.size());
          EXPECT_FALSE(QImage::fromData(bytes.mid(offset, length)).isNull());
          EXPECT_GE(e[2].toInteger(), 0);
          EXPECT_LE(e[2].toInteger() + e[4].toInteger(), 1024);
          EXPECT_LE(e[3].toInteger() + e[5].toInteger(), 1024);
        }
      }
    }
  }
  EXPECT_FALSE(MailArtwork::shared().reflection().isNull());
}

// Frames in motion differ from the idle envelope.
TEST(BundledMailArtworkTest, CyclesMoveAwayFromTheIdleEnvelope) {
  MailArtwork& artwork = MailArtwork::shared();
  const QImage idle = artwork.image("idle", 0, MailTheme::airmail, std::nullopt)->render(64);
  const auto frame = [&](const char* name, int index) {
    return artwork.image(name, index, MailTheme::airmail, MailWritingStyle::telegram)->render(64);
  };
  EXPECT_NE(frame("arrival", 30), idle);
  EXPECT_NE(frame("compose", 23), idle);
  EXPECT_NE(frame("writing", 20), frame("writing", 0));
  EXPECT_NE(frame("fetch", 8), idle);
  EXPECT_NE(frame("glint", 8), idle);

#ifdef KD_TEST_ARTIFACTS
  // A contact sheet of one theme's cycles, to look at.
  QImage sheet(64 * 8, 64 * 5, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  const std::pair<const char*, int> rows[] = {
      {"arrival", 15}, {"compose", 3}, {"writing", 3}, {"fetch", 3}, {"glint", 3}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) p.drawImage(c * 64, r * 64, frame(rows[r].first, c * rows[r].second));
  p.end();
  QDir().mkpath(KD_TEST_ARTIFACTS);
  sheet.save(QStringLiteral(KD_TEST_ARTIFACTS "/mail-airmail-cycles.png"));
#endif
}

}  // namespace
}  // namespace kd
