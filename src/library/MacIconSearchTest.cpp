// The online search against a loopback service: its requests, its paging, the results'
// texts and the download of their artwork.
#include "artwork/import/ImportTestFiles.h"
#include "library/LibraryTesting.h"
#include "library/MacIconPages.h"
#include "testing/TestFolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QUrlQuery>

namespace kd {
namespace {

using testing::LoopbackServer;

QByteArray resultJson(const QString& artwork) {
  // Both %1 marks take the one argument, so the preview is the artwork address with ".png" added.
  return QString(R"({"name":"Icon","credit":"","uploadedBy":"","usersName":"","preview":"%1.png","artwork":"%1"})")
      .arg(artwork)
      .toUtf8();
}

// A page of `count` results whose artwork addresses are numbered from `first`.
QByteArray page(int first, int count) {
  // page(3, 50) holds the addresses numbered 3 to 52. The numbers let a test choose how far two
  // pages overlap.
  QByteArray body = "[";
  for (int i = 0; i < count; ++i)
    body += (i ? "," : "") + resultJson(QString("https://icons.example/%1").arg(first + i));
  return body + "]";
}

class MacIconPagesTest : public testing::LibraryServiceTest {
 protected:
  // Starts a load and runs the event loop until it settles, for at most 20 seconds, so the caller
  // can check the outcome on the next line.
  void load(MacIconPages& pages, const QString& app, bool cachedOnly) {
    pages.load(app, cachedOnly);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pages.busy(); }, 20000));
  }
  std::vector<QByteArray> searchTargets() const {
    std::vector<QByteArray> targets;
    for (const auto& request : server_.requests()) targets.push_back(request.target);
    return targets;
  }
};

// The second load asks for page 2 although the first page was empty and the name has changed: the
// page number belongs to the MacIconPages object and moves on with each answered page.
TEST_F(MacIconPagesTest, AsksForAppPageAndCachedInThatOrderWithTheNameWhole) {
  server_.route("/macosicons/search", {.body = "[]"});
  MacIconPages pages(service());
  load(pages, "A&B C", false);
  load(pages, "Safari", true);
  ASSERT_EQ(server_.requests().size(), 2u);
  // The ampersand must travel as %26, or the service would read the name as "A" and take the rest
  // for another parameter.
  EXPECT_EQ(server_.requests()[0].target, "/macosicons/search?app=A%26B%20C&page=1");
  EXPECT_EQ(server_.requests()[1].target, "/macosicons/search?app=Safari&page=2&cached=1");
  EXPECT_EQ(
      QUrlQuery(QUrl("https://x" + server_.requests()[0].target).query()).queryItemValue("app", QUrl::FullyDecoded),
      "A&B C");
}

// The first page holds 0 to 49. A second page of 3 to 52 repeats 47 of them and adds 50, 51 and
// 52, which makes 53. More may come only after a full page of 50 that brought something new, so
// both the repeated page and the page of 49 end the search.
TEST_F(MacIconPagesTest, APageAddsOnlyNewResultsAndSaysWhetherMoreMayCome) {
  const struct {
    const char* name;
    QByteArray second;
    std::size_t results;
    bool hasMore;
  } cases[] = {
      {"50 with 3 new", page(3, 50), 53, true},
      {"50 all held", page(0, 50), 50, false},
      {"49 new", page(100, 49), 99, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacIconPages pages(service());
    server_.route("/macosicons/search", {.body = page(0, 50)});
    load(pages, "Safari", false);
    // The same path now gives the second answer, so the next load sees other results under an
    // unchanged route.
    server_.route("/macosicons/search", {.body = c.second});
    load(pages, "Safari", false);
    EXPECT_EQ(pages.results().size(), c.results);
    EXPECT_EQ(pages.hasMore(), c.hasMore);
    // Two answered pages move the number from 1 to 3, even when the second added nothing.
    EXPECT_EQ(pages.nextPage(), 3);
    EXPECT_TRUE(pages.searched());
  }
}

// A single cached-only load fetches page after page by itself. Here the pages hold 50, 50 and 10
// results; the short third one ends the run, leaving 110 results and page 4 as the next.
TEST_F(MacIconPagesTest, CachedOnlyFollowsFullPagesAndStopsAfterTwenty) {
  server_.route("/macosicons/search?app=Safari&page=1&cached=1", {.body = page(0, 50)});
  server_.route("/macosicons/search?app=Safari&page=2&cached=1", {.body = page(50, 50)});
  server_.route("/macosicons/search?app=Safari&page=3&cached=1", {.body = page(100, 10)});
  MacIconPages pages(service());
  load(pages, "Safari", true);
  EXPECT_EQ(server_.requests().size(), 3u);
  EXPECT_EQ(pages.nextPage(), 4);
  EXPECT_EQ(pages.results().size(), 110u);

  // A service that never runs out of new full pages.
  LoopbackServer endless;
  // Page 1 holds 100 to 149, page 2 holds 200 to 249 and so on. Each page is full and wholly new,
  // so only the page limit can end the run, and 25 routes reach past it.
  for (int n = 1; n <= 25; ++n) {
    endless.route(QByteArray("/macosicons/search?app=Safari&page=") + QByteArray::number(n) + "&cached=1",
                  {.body = page(n * 100, 50)});
  }
  MacIconPages many({network_, QUrl(endless.origin()), 0.05});
  many.load("Safari", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !many.busy(); }, 20000));
  EXPECT_EQ(endless.requests().size(), std::size_t(MacIconPages::kCachedPageLimit));
  EXPECT_EQ(many.nextPage(), MacIconPages::kCachedPageLimit + 1);
}

TEST_F(MacIconPagesTest, BusyEmptyAndFailedLoads) {
  MacIconPages pages(service());
  // The delay keeps the first load running while the second is called, which must then send
  // nothing: one request in all.
  server_.route("/macosicons/search", {.body = page(0, 50), .delay = std::chrono::milliseconds(100)});
  pages.load("Safari", false);
  pages.load("Safari", false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.busy(); }, 20000));
  EXPECT_EQ(server_.requests().size(), 1u);

  // An empty body changes nothing: the 50 results stay, page 2 is still the next, and no error is
  // shown.
  server_.route("/macosicons/search", {.body = ""});
  load(pages, "Safari", false);
  EXPECT_EQ(pages.results().size(), 50u);
  EXPECT_EQ(pages.nextPage(), 2);
  EXPECT_TRUE(pages.hasMore());
  EXPECT_FALSE(pages.errorMessage());

  // Each failure must keep the held results and the page number, so that the same page can be
  // asked for again. A row without an error text checks only whether there is a message.
  const struct {
    const char* name;
    LoopbackServer::Answer answer;
    bool cachedOnly;
    std::optional<QString> error;
  } failures[] = {
      {"service text", {.status = 500, .body = R"({"error":"Search is resting."})"}, false, "Search is resting."},
      {"silent when cached", {.status = 500, .body = R"({"error":"Search is resting."})"}, true, std::nullopt},
      {"invalid URL", {.body = "[" + resultJson("not a url") + "]"}, false, std::nullopt},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    server_.route("/macosicons/search", f.answer);
    load(pages, "Safari", f.cachedOnly);
    EXPECT_EQ(pages.results().size(), 50u);
    EXPECT_EQ(pages.nextPage(), 2);
    if (f.error) {
      EXPECT_EQ(pages.errorMessage(), f.error);
    }
    // A cached-only load fails silently; the others must leave a message, including the page
    // refused for its invalid address.
    EXPECT_EQ(pages.errorMessage().has_value(), !f.cachedOnly);
  }
}

// Each row sets only the fields its case needs and leaves the others empty. The rows pin the order
// of the fallbacks and show that an http address may appear as text but never becomes a link.
TEST(MacIconResult, CreditTextsAndLinks) {
  const struct {
    const char* name;
    MacIconResult result;
    std::string byline;
    std::optional<QString> link;
    std::optional<std::string> uploader;
    std::string libraryName;
  } cases[] = {
      {"a plain credit",
       {.name = "Sun", .credit = "Studio Nine"},
       "Studio Nine",
       std::nullopt,
       std::nullopt,
       "Sun · Studio Nine · macOSicons"},
      {"an https credit",
       {.name = "Sun", .credit = "https://nine.example/about", .usersName = "ann"},
       "nine.example",
       "https://nine.example/about",
       "ann",
       "Sun · nine.example · Uploaded by ann · macOSicons"},
      {"an http credit",
       {.name = "Sun", .credit = "http://nine.example"},
       "http://nine.example",
       std::nullopt,
       std::nullopt,
       "Sun · http://nine.example · macOSicons"},
      {"an http credit link",
       {.name = "Sun", .credit = "Nine", .creditURL = QUrl("http://nine.example")},
       "Nine",
       std::nullopt,
       std::nullopt,
       "Sun · Nine · macOSicons"},
      {"a profile",
       {.name = "Sun", .uploadedBy = "https://icons.example/#/users/jane"},
       "Uploaded by jane",
       "https://icons.example/#/users/jane",
       "jane",
       "Sun · Uploaded by jane · macOSicons"},
      {"all empty",
       {.name = "Sun"},
       "Creator unlisted",
       std::nullopt,
       std::nullopt,
       "Sun · Creator unlisted · macOSicons"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MacIconResult result = c.result;
    // The library id is built from the artwork address alone, so with one address for all rows the
    // id stays the same whatever the credits are.
    result.artwork = QUrl("https://icons.example/a.icns");
    EXPECT_EQ(result.byline(), c.byline);
    const std::optional<QUrl> link = result.bylineURL();
    EXPECT_EQ(link ? std::optional(link->toString()) : std::nullopt, c.link);
    EXPECT_EQ(result.uploader(), c.uploader);
    const LibraryIcon icon = result.libraryIcon();
    EXPECT_EQ(icon.id, "macosicons-https://icons.example/a.icns");
    EXPECT_EQ(icon.name, c.libraryName);
    EXPECT_EQ(icon.designer, c.byline);
    EXPECT_EQ(icon.credit, link ? link->toString().toStdString() : "");
    EXPECT_EQ(icon.collection, "macOSicons");
  }
}

// The 1500 by 1200 picture is fitted into 1024 with its proportions kept: 1200 × 1024 / 1500 is
// 819.2, hence 819. The 512 by 512 icon is below the limit and must not be enlarged.
TEST_F(MacIconPagesTest, IconDataIsAnHttpsPngOrIcnsAsAPngOfAtMost1024Pixels) {
  using testing::encoded;
  const QImage big = testing::filledImage(1500, 1200, 0xffff0000);
  const QByteArray png = encoded(big, "png");
  const struct {
    const char* name;
    LoopbackServer::Answer answer;
    QString address;
    // Left as {}, the size is invalid, which marks a row that must end in the message instead of
    // an image.
    QSize size;
  } cases[] = {
      {"png", {.body = png}, "/a.png", QSize(1024, 819)},
      {"icns", {.body = encoded(QImage(big).scaled(512, 512), "icns")}, "/a.icns", QSize(512, 512)},
      {"jpeg", {.body = encoded(big, "jpeg")}, "/a.jpg", {}},
      {"404", {.status = 404, .body = png}, "/a.png", {}},
      {"html", {.body = "<html></html>"}, "/a.png", {}},
      {"http", {.body = png}, "http", {}},
  };
  testing::TestFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route(c.address.toUtf8(), c.answer);
    MacIconResult result;
    // "http" is a marker, not a path. Its address is refused for its scheme before anything is
    // sent, so nothing needs to listen there.
    result.artwork = c.address == "http" ? QUrl("http://127.0.0.1:1/a.png") : QUrl(server_.origin() + c.address);
    // The refused http row fills this before downloadIconData returns; the other rows fill it
    // later from the event loop.
    std::optional<std::variant<QByteArray, QString>> outcome;
    downloadIconData(result, network_, QString::fromStdString(folder.path()),
                     [&](std::variant<QByteArray, QString> o) { outcome = std::move(o); });
    const auto done = waitFor(outcome);
    if (c.size.isValid()) {
      ASSERT_TRUE(std::holds_alternative<QByteArray>(done));
      EXPECT_EQ(QImage::fromData(std::get<QByteArray>(done), "PNG").size(), c.size);
    } else {
      EXPECT_EQ(std::get<QString>(done), kIconNotDownloaded);
    }
    // The temporary file must be gone by the time the outcome arrives. The rows share one folder,
    // so a leftover would also fail the rows after it.
    EXPECT_TRUE(QDir(QString::fromStdString(folder.path())).isEmpty());
  }
}

}  // namespace
}  // namespace kd
