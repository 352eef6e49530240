// The search result cell against a loopback server.
#include "library/views/MacIconPreview.h"

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/TestPixels.h"
#include "testing/LoopbackServer.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

// Short enough to keep a stuck test brief, long enough for a loaded machine's handshakes.
constexpr double kTimeScale = 0.25;

QByteArray png(QColor color) { return pngData(testing::filledImage(32, 32, color.rgba())); }

class MacIconPreviewTest : public ::testing::Test {
 protected:
  // Skipping in SetUp also keeps the test body from running, so no test waits for a server that is
  // not there.
  void SetUp() override {
    if (!server_.listening()) GTEST_SKIP() << "no loopback https server";
  }
  MacIconResult result(const QString& preview) const {
    return {.name = "Sun", .preview = QUrl(server_.origin() + preview), .artwork = QUrl(server_.origin() + "/a")};
  }
  static bool showsText(const QWidget& cell, const QString& text) {
    for (const QLabel* label : cell.findChildren<QLabel*>()) {
      // isVisible is true only for a label on the current page of a cell that was shown, so a test
      // must call show() before it relies on this.
      if (label->text() == text && label->isVisible()) return true;
    }
    return false;
  }
  // Samples the centre pixel, which is enough for the single-colour test images; an invalid colour
  // means that no picture is shown.
  static QColor shownColor(const MacIconPreview& cell) {
    const QImage image = cell.shownPicture().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  }

  LoopbackServer server_;
  // Cells are locals of the tests, so they are gone before the manager they were given.
  QNetworkAccessManager previews_;
};

// Serves a 404 first and a good image at the same address afterwards, so only the click on Retry
// can turn the failure into a picture.
TEST_F(MacIconPreviewTest, A404ShowsCantLoadAndRetryAsksAgainPastTheCache) {
  server_.route("/p.png", {.status = 404, .body = "gone"});
  int picked = 0;
  MacIconPreview cell(
      result("/p.png"), 64, [&picked] { ++picked; }, previews_, kTimeScale);
  cell.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return cell.loader().failed(); }, 20000));
  EXPECT_TRUE(showsText(cell, "Can't load"));
  EXPECT_TRUE(cell.retryButton()->isVisible());
  EXPECT_EQ(cell.retryButton()->accessibleName(), "Retry preview for Sun");

  server_.route("/p.png", {.body = png(Qt::red), .headers = {{"Cache-Control", "max-age=3600"}}});
  cell.retryButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cell.shownPicture().isNull(); }, 20000));
  // Exactly two requests: the 404 was not asked for again before the click, and the retry reached
  // the server with a header that goes past caches.
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(server_.requests()[1].header("Cache-Control"), "no-cache");
  EXPECT_EQ(cell.attempt(), 1);
  EXPECT_EQ(shownColor(cell), QColor(Qt::red));
  EXPECT_FALSE(showsText(cell, "Can't load"));
  EXPECT_EQ(cell.pickButton()->accessibleName(), "Select Sun");
  QTest::mouseClick(cell.pickButton(), Qt::LeftButton);
  EXPECT_EQ(picked, 1);
}

TEST_F(MacIconPreviewTest, AReusedCellNeverShowsTheOldResultsLateImage) {
  server_.route("/slow.png", {.body = png(Qt::red), .delay = 300ms});
  server_.route("/fast.png", {.body = png(Qt::blue)});
  MacIconPreview cell(result("/slow.png"), 64, {}, previews_, kTimeScale);
  // Waits until the server has seen the first request, so the old load is really under way when
  // the cell changes its result.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requested("/slow.png"); }, 20000));
  cell.setResult(result("/fast.png"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cell.shownPicture().isNull(); }, 20000));
  EXPECT_EQ(shownColor(cell), QColor(Qt::blue));
  // Past the slow answer's time, the cell still shows the new result.
  QTest::qWait(500);
  EXPECT_EQ(shownColor(cell), QColor(Qt::blue));
}

TEST_F(MacIconPreviewTest, OnlyHttpsPreviewsAreFetched) {
  MacIconPreview cell({.name = "Sun", .preview = QUrl("http://127.0.0.1:1/p.png")}, 64, {}, previews_, kTimeScale);
  // Checked straight after construction with no events handled in between, so the refusal has to
  // come from the load call itself and not from a failed connection.
  EXPECT_TRUE(cell.loader().failed());
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace kd
