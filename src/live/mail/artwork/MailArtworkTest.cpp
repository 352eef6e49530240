#include "live/mail/artwork/MailArtwork.h"

#include "testing/TestFolder.h"

#include <QBuffer>
#include <QColorSpace>

#include <gtest/gtest.h>

namespace kd {
namespace {

QByteArray png(const QColor& colour, int side = 8, const QColorSpace& space = QColorSpace(QColorSpace::SRgb)) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  image.setColorSpace(space);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A theme folder: a blue idle envelope and cycles of red patches.
class MailArtworkTest : public ::testing::Test {
 protected:
  MailArtworkTest() { folder.write("MailFrames/midnight/idle.png", png(Qt::blue)); }

  QString root() const { return QString::fromStdString(folder.path()) + u'/'; }

  // A cycle whose frames file is `frames` and whose index is `index` (JSON text).
  void cycle(const std::string& name, const QByteArray& frames, const std::string& index,
             const std::string& theme = "midnight") {
    folder.write("MailFrames/" + theme + "/" + name + ".frames", frames);
    folder.write("MailFrames/" + theme + "/" + name + ".json", QByteArray::fromStdString(index));
  }

  // Whether the frame shows the patch over its top half (red at the top, blue below).
  static std::string look(const std::optional<MailFrame>& frame) {
    if (!frame) return "none";
    const QImage image = frame->render(64);
    const QColor top = image.pixelColor(32, 8), bottom = image.pixelColor(32, 56);
    if (top == QColor(Qt::blue) && bottom == QColor(Qt::blue)) return "idle";
    if (top == QColor(Qt::red) && bottom == QColor(Qt::blue)) return "patched";
    return "other";
  }

  testing::TestFolder folder;
};

TEST_F(MailArtworkTest, FramesFromTheIndexAndTheIdleEnvelopeOtherwise) {
  const QByteArray red = png(Qt::red);
  const std::string half = std::to_string(red.size()) + ", 0, 0, 1024, 512]";
  const std::string top = "[0, " + half;
  cycle("fetch", red,
        "[" + top + ", " + top + ", [0, 0, 0, 0, 1024, 512], [0, 1, 2, 3, 4], [0, 1, 2, 3, 4, 5, 6], " + top + "]");
  cycle("writing", red, "[" + top + "]");
  cycle("shorthand-compose", red, "[" + top + ", " + top + ", " + top + ", " + top + ", " + top + "]");
  cycle("arrival", red, "[" + top + ", " + top + ", " + top + ", " + top + ", " + top + "]");
  MailArtwork artwork(root());
  struct Case {
    const char* name;
    int index;
    std::optional<MailWritingStyle> writing;
    const char* look;
  };
  const Case cases[] = {
      {"idle", 5, std::nullopt, "idle"},
      {"fetch", 0, std::nullopt, "idle"},  // frame 0 is the idle envelope
      {"fetch", 1, std::nullopt, "patched"},
      {"fetch", 2, std::nullopt, "idle"},  // length 0
      {"fetch", 3, std::nullopt, "idle"},  // five numbers
      {"fetch", 4, std::nullopt, "idle"},  // seven numbers
      {"fetch", 5, std::nullopt, "patched"},
      {"fetch", 6, std::nullopt, "idle"},  // past the index
      {"fetch", -1, std::nullopt, "idle"},
      {"writing", 0, std::nullopt, "patched"},  // writing reads its frame 0
      {"compose", 4, MailWritingStyle::shorthand, "patched"},
      {"compose", 4, std::nullopt, "idle"},  // no plain compose cycle here
      {"arrival", 4, MailWritingStyle::shorthand, "patched"},
      {"glint", 3, std::nullopt, "idle"},  // no such cycle
  };
  for (const Case& c : cases) {
    EXPECT_EQ(look(artwork.image(c.name, c.index, MailTheme::midnight, c.writing)), c.look) << c.name << " " << c.index;
  }
  EXPECT_EQ(look(artwork.image("fetch", 1, MailTheme::love, std::nullopt)), "none");  // no idle.png
}

TEST_F(MailArtworkTest, ByteRangesMustLieInsideTheFramesFile) {
  const QByteArray red = png(Qt::red);
  for (const int extra : {-1, 0}) {
    QByteArray frames = QByteArray(100, 'x') + red;
    frames.resize(100 + red.size() + extra);
    cycle("fetch", frames, "[[0, 1, 0, 0, 8, 8], [100, " + std::to_string(red.size()) + ", 0, 0, 1024, 512]]");
    MailArtwork artwork(root());
    EXPECT_EQ(look(artwork.image("fetch", 1, MailTheme::midnight, std::nullopt)), extra < 0 ? "idle" : "patched");
  }
}

TEST_F(MailArtworkTest, MalformedIndexesAndPatchesGiveTheIdleEnvelope) {
  const QByteArray red = png(Qt::red);
  const std::string len = std::to_string(red.size());
  const std::string indexes[] = {
      "[[0, " + len + ", 0, 0, 1024, 512], [0, " + len + ", 0, 0, 1024, 512.5]]",  // a fraction
      "[[0, " + len + ", 0, 0, 1024, 512], [0, " + len + ", 0, 0, 1024, \"512\"]]",
      "{\"frames\": []}",
      "[[0, " + len + ", 0, 0, 1024, 512], [0, " + len + ", 0, 0, 1024, 512]",  // cut short
      "[[0, " + len + ", 0, 0, 1024, 512], [-1, " + len + ", 0, 0, 1024, 512]]",
      "[[0, " + len + ", 0, 0, 1024, 512], [9223372036854775807, 9223372036854775807, 0, 0, 1024, 512]]",
      "[[0, " + len + ", 0, 0, 1024, 512], [0, " + len + ", 0, 0, 0, 512]]",
  };
  for (const std::string& index : indexes) {
    cycle("fetch", red, index);
    MailArtwork artwork(root());
    EXPECT_EQ(look(artwork.image("fetch", 1, MailTheme::midnight, std::nullopt)), "idle") << index;
  }
  cycle("fetch", red.left(red.size() / 2),
        "[[0, 1, 0, 0, 8, 8], [0, " + std::to_string(red.size() / 2) + ", 0, 0, 1024, 512]]");
  MailArtwork artwork(root());
  EXPECT_EQ(look(artwork.image("fetch", 1, MailTheme::midnight, std::nullopt)), "idle");  // a truncated patch
}

// A patch in sRGB composes unchanged: pure red stays pure red.
TEST_F(MailArtworkTest, PatchColoursSurviveTheirColourSpace) {
  const QByteArray red = png(Qt::red);
  cycle("fetch", red, "[[0, 1, 0, 0, 8, 8], [0, " + std::to_string(red.size()) + ", 0, 0, 1024, 512]]");
  MailArtwork artwork(root());
  const QImage frame = artwork.image("fetch", 1, MailTheme::midnight, std::nullopt)->render(64);
  EXPECT_EQ(frame.pixelColor(32, 8), QColor(255, 0, 0));
}

TEST_F(MailArtworkTest, HighlightNeedsAnAmountAndAReflection) {
  const QImage envelope = MailFrame{QImage::fromData(png(Qt::blue)), {}, {}}.render(16);
  MailArtwork without(root());
  EXPECT_EQ(without.highlight(envelope, 1).cacheKey(), envelope.cacheKey());
  folder.write("MailArtwork/reflection.png", png(Qt::white));
  MailArtwork artwork(root());
  EXPECT_EQ(artwork.highlight(envelope, 0.001).cacheKey(), envelope.cacheKey());
  const QImage lit = artwork.highlight(envelope, 0.5);
  EXPECT_NE(lit.cacheKey(), envelope.cacheKey());
  EXPECT_NEAR(lit.pixelColor(8, 8).red(), 128, 2);
  EXPECT_NEAR(lit.pixelColor(8, 8).blue(), 255, 1);
}

}  // namespace
}  // namespace kd
