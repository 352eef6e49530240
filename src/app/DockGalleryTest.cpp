// The gallery window in a real web view, against a loopback https server.
#include "app/DockGallery.h"

#include "testing/LogCapture.h"
#include "testing/LoopbackServer.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace kd {
namespace {

using namespace std::chrono_literals;

class DockGalleryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The web engine's sandbox refuses to run as root, and the engine keeps its own
    // trust store, which the test certificate is not in; both only for this program.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors");
  }

  void SetUp() override {
    server_ = std::make_unique<testing::LoopbackServer>();
    // A test that cannot reach its server has tested nothing: it fails.
    if (!server_->listening()) FAIL() << "the loopback https server did not start (can openssl make a certificate?)";
  }

  std::unique_ptr<DockGallery> open(std::chrono::milliseconds timeout = DockGallery::kLoadTimeout) {
    auto gallery = std::make_unique<DockGallery>(
        QUrl(server_->origin() + "/gallery/"), [this](const QUrl& url) { opened_.push_back(url); }, timeout);
    gallery->resize(900, 680);
    gallery->show();
    return gallery;
  }

  static bool waitForLoad(GalleryPage* page) {
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    return finished.wait(20000) && finished.last().at(0).toBool();
  }

  static bool panelShown(const DockGallery& gallery) {
    for (const QLabel* label : gallery.findChildren<QLabel*>()) {
      if (label->text() == "Vitrinelle couldn’t load.") return label->isVisible();
    }
    return false;
  }

  std::unique_ptr<testing::LoopbackServer> server_;
  std::vector<QUrl> opened_;
};

const QByteArray kGalleryPage =
    "<html><body style='margin:0'>"
    "<a href='/gallery/item/7' style='display:block;height:100px'>item</a>"
    "<a href='mailto:hello@vitrinelle.test' style='display:block;height:100px'>mail</a>"
    "<iframe src='/gallery/?frame' onload='document.title=\"framed\"'></iframe>"
    "</body></html>";

TEST_F(DockGalleryTest, ShowsTheGalleryWhateverItsFramesAnswer) {
  server_->route("/gallery/", {200, kGalleryPage});
  server_->route("/gallery/?frame", {404, "gone"});
  auto gallery = open();
  ASSERT_TRUE(waitForLoad(gallery->page()));
  // The frame's page has failed once the frame reports its load.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->page()->title() == "framed"; }, 20000));
  EXPECT_FALSE(gallery->failed());
  EXPECT_FALSE(panelShown(*gallery));
}

TEST_F(DockGalleryTest, LinksTheUserFollowsGoToTheSystemAndScriptsGoNowhere) {
  server_->route("/gallery/", {200, kGalleryPage});
  server_->route("/gallery/?frame", {200, "frame"});
  auto gallery = open();
  GalleryPage* page = gallery->page();
  ASSERT_TRUE(waitForLoad(page));

  QSignalSpy refused(page, &QWebEnginePage::loadFinished);
  page->runJavaScript("location.href = '" + server_->origin() + "/gallery/item/8'");
  ASSERT_TRUE(refused.wait(20000));
  EXPECT_TRUE(opened_.empty());

  QWidget* surface = gallery->view()->focusProxy();
  ASSERT_NE(surface, nullptr);
  for (const auto& [y, url] :
       {std::pair{50, server_->origin() + "/gallery/item/7"}, {150, "mailto:hello@vitrinelle.test"}}) {
    const std::size_t before = opened_.size();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(40, y));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened_.size() > before; }, 20000));
    EXPECT_EQ(opened_.back(), QUrl(url));
  }
  EXPECT_EQ(page->url(), QUrl(server_->origin() + "/gallery/"));
  EXPECT_FALSE(gallery->failed());
}

TEST_F(DockGalleryTest, AFailedPageShowsThePanelAndTryAgainLoadsANewView) {
  server_->route("/gallery/", {404, "not here"});
  auto gallery = open();
  QSignalSpy failed(gallery.get(), &DockGallery::failedChanged);
  ASSERT_TRUE(failed.wait(20000));
  EXPECT_TRUE(gallery->failed());
  EXPECT_TRUE(panelShown(*gallery));

  server_->route("/gallery/", {200, "<html><body>gallery</body></html>"});
  const QWebEngineView* firstView = gallery->view();
  gallery->findChild<QPushButton*>()->click();
  EXPECT_FALSE(gallery->failed());
  EXPECT_FALSE(panelShown(*gallery));
  EXPECT_EQ(gallery->attempt(), 1);
  EXPECT_NE(gallery->view(), firstView);
  ASSERT_TRUE(waitForLoad(gallery->page()));
  EXPECT_FALSE(gallery->failed());
}

TEST_F(DockGalleryTest, TheTimeoutCoversTheDocumentAndNotWhatItLoadsLater) {
  server_->route("/gallery/", {200, "<html><body><img src='/never'></body></html>"});
  auto slowImage = open();
  EXPECT_TRUE(slowImage->page()->timingLoad());
  // The image is asked for once the document is there; from then on nothing is timed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server_->requested("/never") && !slowImage->page()->timingLoad(); }, 20000));

  server_->silence("/gallery/");
  auto neverAnswered = open(200ms);
  QSignalSpy failed(neverAnswered.get(), &DockGallery::failedChanged);
  ASSERT_TRUE(failed.wait(20000));
  EXPECT_TRUE(panelShown(*neverAnswered));
}

TEST(DockGallery, WithoutAGalleryAddressThePanelShowsAtOnce) {
  DockGallery gallery(std::nullopt, [](const QUrl&) {});
  gallery.show();
  EXPECT_TRUE(gallery.failed());
  EXPECT_EQ(gallery.page(), nullptr);
  gallery.tryAgain();
  EXPECT_TRUE(gallery.failed());
}

// The address bundled with this build never resolves: the window says so at once
// instead of loading a page that must fail.
TEST(DockGallery, APlaceholderAddressSaysTheServiceIsNotInThisBuild) {
  DockGallery gallery(QUrl("https://vitrinelle.pellwick.example/gallery"), [](const QUrl&) {});
  gallery.show();
  EXPECT_TRUE(gallery.failed());
  EXPECT_EQ(gallery.page(), nullptr);
  QStringList shown;
  for (const QLabel* label : gallery.findChildren<QLabel*>()) {
    if (label->isVisible()) shown << label->text();
  }
  EXPECT_EQ(shown, (QStringList{"Vitrinelle couldn’t load.", "Vitrinelle’s service isn’t available in this build."}));
  for (const QPushButton* button : gallery.findChildren<QPushButton*>()) EXPECT_FALSE(button->isVisible());
}

TEST(DockGallery, AsRootTheEngineStartsOnlyWithoutItsSandbox) {
  if (::geteuid() != 0) GTEST_SKIP() << "not running as root";
  const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
  qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  // The engine would end this process; the window shows its panel instead and says why
  // in the shell's log category.
  testing::LogCapture log;
  DockGallery gallery(QUrl("https://127.0.0.1:9/gallery/"), [](const QUrl&) {});
  EXPECT_TRUE(gallery.failed());
  EXPECT_EQ(gallery.view(), nullptr);
  EXPECT_TRUE(log.contains("kaleidrop.app: Kaleidrop runs as root: the gallery needs QTWEBENGINE_DISABLE_SANDBOX=1."));
  if (!sandbox.isNull()) qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
  if (!flags.isNull()) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

}  // namespace
}  // namespace kd
