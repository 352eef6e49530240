/*
 * Drives the browser against a loopback server and temporary folders, so its requests, files and
 * stored receipts are real but local. The fixture writes a small built-in library and routes a
 * community catalogue and cached online results; browser() builds a sheet that has not been
 * opened, while opened() also waits for both lists. The fixture's callbacks record picks and
 * dismissals. Asynchronous outcomes are awaited with qWaitFor, which runs the event loop, so a
 * route has to be set before the loop runs the request that needs it.
 */
#include "library/IconLibraryBrowser.h"

#include "artwork/import/ImportTestFiles.h"
#include "library/LibraryEndpoints.h"
#include "library/LibraryTesting.h"
#include "platform/UserDefaults.h"
#include "testing/TestFolder.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace kd {
namespace {

using testing::LoopbackServer;

// Captures the addresses the program asks the desktop to open.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  // Qt calls the handler by name, so open() has to remain a slot with exactly this name.
  explicit OpenedUrls(const QString& scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme_, this, "open");
  }
  // The handler is registered for the whole process; left in place, it would point at a destroyed
  // object in later tests.
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(scheme_); }
  std::vector<QUrl> urls;

 public slots:
  void open(const QUrl& url) { urls.push_back(url); }

 private:
  QString scheme_;
};

// One flat colour for each icon makes the encoded bytes differ, so a test can tell which artwork
// was handed on.
QByteArray pngOfColour(QRgb colour) { return testing::encoded(testing::filledImage(12, 12, colour), "png"); }

// The third entry is dropped for its id, leaving two. Its "mail" tag would put it in the suggested
// grid if it were kept. Sail's "MAIL" checks that letter case is ignored.
const char* const kCommunity = R"([
  {"id":"0F5A44C2-7C1B-4F4B-9E43-55A0A0D1B001","name":"Sail","designer":"Ivo","credit":"http://ivo.example",
   "tags":["MAIL"]},
  {"id":"0F5A44C2-7C1B-4F4B-9E43-55A0A0D1B002","name":"Grid","designer":"Lena","credit":"https://lena.example",
   "tags":["terminal"]},
  {"id":"not-a-uuid","name":"Stray","designer":"","credit":"","tags":["mail"]}])";

// The preview and the artwork share one address. The values go in without JSON escaping, so they
// must hold no quotes or backslashes.
QByteArray onlineResult(const QString& name, const QString& credit, const QString& artwork) {
  return QString(R"({"name":"%1","credit":"%2","uploadedBy":"","usersName":"","preview":"%3","artwork":"%3"})")
      .arg(name, credit, artwork)
      .toUtf8();
}

class IconLibraryBrowserTest : public testing::LibraryServiceTest {
 protected:
  void SetUp() override {
    LibraryServiceTest::SetUp();
    // A skip raised in the base class ends only that SetUp, so this one has to stop by itself.
    if (IsSkipped()) return;
    // For the tags "mail" and "com.apple.mail", Tide and Broken match while Notes Pro does not.
    library_.write("catalog.json", R"([
      {"id":"juice-tide","name":"Tide","designer":"Kaleidrop","credit":"","tags":["Mail"],"collection":"Juice"},
      {"id":"juice-notes","name":"Notes Pro","designer":"Mara","credit":"","tags":["notes"],"collection":"Juice"},
      {"id":"juice-broken","name":"Broken","designer":"Kaleidrop","credit":"","tags":["mail"],"collection":"Juice"}])");
    library_.write("juice-tide.png", tidePng_);
    library_.write("juice-notes.png", pngOfColour(0xff00ff00));
    // The catalogue lists this icon like any other; only picking it reveals that the file is no
    // image.
    library_.write("juice-broken.png", "<html>not an image</html>");
    server_.route("/catalog", {.body = kCommunity});
    // This is the address for results already held; the full search uses the same one without
    // "cached=1".
    server_.route("/macosicons/search?app=Mail&page=1&cached=1",
                  {.body = "[" + onlineResult("Tide Wave", "https://wave.example", server_.origin() + "/art/1.png") +
                           "," + onlineResult("Stamp", "Ada", server_.origin() + "/art/2.png") + "]"});
  }

  // An empty folder name selects the fixture's library. Sheets built in the same test share one
  // store and one set of defaults, so a later sheet sees what an earlier one saved.
  std::unique_ptr<IconLibraryBrowser> browser(const QString& libraryFolder = {}) {
    IconLibraryBrowser::Services services{
        .service = service(),
        .defaults = defaults_,
        .store = PersonalIconStore(folder_.file("My Icons")),
        .temporaryFolder = QString::fromStdString(folder_.path()),
        .removalAddress = "removals@pellwick.example",
        .libraryFolder = libraryFolder.isEmpty() ? QString::fromStdString(library_.path()) : libraryFolder};
    return std::make_unique<IconLibraryBrowser>(
        "Mail", std::vector<std::string>{"mail", "com.apple.mail"}, std::move(services),
        [this](const LibraryIcon& icon, const QByteArray& data) { picks_.emplace_back(icon, data); },
        [this] { ++dismissals_; });
  }

  // Opens the sheet and waits for the community catalogue and the cached results.
  std::unique_ptr<IconLibraryBrowser> opened() {
    auto sheet = browser();
    sheet->open();
    // The two lists can arrive in either order, so both are awaited. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->community().size() == 2 && sheet->online().results().size() == 2; },
                                20000));
    return sheet;
  }

  static std::vector<std::string> ids(const std::vector<LibraryIcon>& icons) {
    std::vector<std::string> out;
    out.reserve(icons.size());
    for (const LibraryIcon& icon : icons) out.push_back(icon.id);
    return out;
  }

  testing::TestFolder folder_;
  testing::TestFolder library_;
  // Takes its path from folder_, which must therefore stay declared above it.
  UserDefaults defaults_{folder_.file("defaults.json")};
  QByteArray tidePng_ = pngOfColour(0xff0000ff);
  std::vector<std::pair<LibraryIcon, QByteArray>> picks_;
  int dismissals_ = 0;
};

// These must equal the first two ids in kCommunity.
constexpr const char* kSail = "0F5A44C2-7C1B-4F4B-9E43-55A0A0D1B001";
constexpr const char* kGrid = "0F5A44C2-7C1B-4F4B-9E43-55A0A0D1B002";

TEST_F(IconLibraryBrowserTest, TheGridsFollowTheFilterAndTheQuery) {
  auto sheet = opened();
  // "community" finds the icons without a collection, "TERMI" part of a tag, "mara" a designer and
  // "wave.example" an online byline. Queries are not trimmed: " Pro" finds "Notes Pro", but "
  // Tide" finds nothing, as no text has a space before that word. "ICONS" matches only the
  // collection name of the online results.
  const struct {
    bool suggested;
    const char* query;
    std::vector<std::string> shown;
    std::vector<std::string> online;
  } cases[] = {
      {true, "", {"juice-tide", "juice-broken", kSail}, {"Tide Wave", "Stamp"}},
      {false, "", {"juice-tide", "juice-notes", "juice-broken", kSail, kGrid}, {"Tide Wave", "Stamp"}},
      {false, "community", {kSail, kGrid}, {}},
      {false, "TERMI", {kGrid}, {}},
      {false, "mara", {"juice-notes"}, {}},
      {true, "juice", {"juice-tide", "juice-broken"}, {}},
      {true, "tide", {"juice-tide"}, {"Tide Wave"}},
      {false, " Pro", {"juice-notes"}, {}},
      {false, " Tide", {}, {}},
      {true, "ICONS", {}, {"Tide Wave", "Stamp"}},
      {true, "wave.example", {}, {"Tide Wave"}},
  };
  // One sheet runs through all the cases, which also shows that a narrow filter leaves nothing
  // behind for the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.suggested ? "for Mail, " : "all, ") + "query \"" + c.query + "\"");
    sheet->setSuggested(c.suggested);
    sheet->setQuery(QString::fromUtf8(c.query));
    EXPECT_EQ(ids(sheet->shown()), c.shown);
    std::vector<std::string> online;
    for (const MacIconResult& result : sheet->onlineShown()) online.push_back(result.name);
    EXPECT_EQ(online, c.online);
  }
}

TEST_F(IconLibraryBrowserTest, AnEmptyTabSaysWhyAndTheCatalogueFailureStays) {
  server_.route("/catalog", {.status = 500, .body = "{}"});
  // The cached lookup fails too, but its failure does not reach message(), which carries only the
  // catalogue's.
  server_.route("/macosicons/search?app=Mail&page=1&cached=1", {.status = 404, .body = "{}"});
  server_.route("/macosicons/search?app=Mail&page=1", {.body = "[]"});
  testing::TestFolder emptyLibrary;
  auto sheet = browser(QString::fromStdString(emptyLibrary.path()));
  sheet->open();
  // Two requests are running and may end in either order, so the wait covers both.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->message().isEmpty() && !sheet->online().busy(); }, 20000));
  EXPECT_EQ(sheet->message(), kCommunityUnavailable);

  // The cached lookup does not count as a search, so the title still speaks of tags.
  EXPECT_EQ(sheet->emptyTitle(), "No icons tagged for Mail");
  sheet->setSuggested(false);
  EXPECT_EQ(sheet->emptyTitle(), "No matching icons");
  sheet->searchOnline();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->online().searched() && !sheet->online().busy(); }, 20000));
  // Now that a full search has finished, its title wins although the tag filter is off.
  EXPECT_EQ(sheet->emptyTitle(), "No icons found for Mail");
  sheet->setQuery("x");
  EXPECT_EQ(sheet->emptyTitle(), "No matching icons");

  server_.route("/catalog", {.body = kCommunity});
  sheet->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->community().size() == 2; }, 20000));
  EXPECT_EQ(sheet->message(), kCommunityUnavailable) << "a later success leaves the line";
}

TEST_F(IconLibraryBrowserTest, APickHandsOnItsExactBytesOrShowsWhyNot) {
  auto sheet = browser();
  // A built-in file is read inside choose(), so the result can be checked without waiting.
  sheet->choose(sheet->bundled()[0]);
  ASSERT_EQ(picks_.size(), 1u);
  EXPECT_EQ(picks_[0].first.id, "juice-tide");
  EXPECT_EQ(picks_[0].second, tidePng_);
  EXPECT_EQ(dismissals_, 1);
  EXPECT_TRUE(server_.requests().empty()) << "a built-in pick never asks the service";

  const QString unreadable = "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.";
  // Its bytes are HTML, so the message is set and the sheet stays open; the final count of two
  // dismissals confirms that.
  sheet->choose(sheet->bundled()[2]);
  EXPECT_EQ(sheet->message(), unreadable);

  server_.route(QByteArray("/icons/") + kSail, {.body = "<html>gone</html>"});
  // Built by hand because this sheet never loads the catalogue; the artwork request needs only the
  // id.
  const LibraryIcon sail{.id = kSail, .name = "Sail", .designer = {}, .credit = {}, .tags = {}, .collection = {}};
  // The query hides every icon, yet the pick goes ahead, since choose() does not consult the shown
  // list.
  sheet->setQuery("zz");
  sheet->choose(sail);
  // The answer can only come through the event loop, which has not run since the call.
  EXPECT_TRUE(sheet->loading());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->loading(); }, 20000));
  EXPECT_EQ(sheet->message(), unreadable);

  const QByteArray art = pngOfColour(0xffffff00);
  server_.route(QByteArray("/icons/") + kSail, {.body = art});
  sheet->choose(sail);
  ASSERT_TRUE(QTest::qWaitFor([&] { return picks_.size() == 2; }, 20000));
  EXPECT_EQ(picks_[1].second, art);
  EXPECT_EQ(dismissals_, 2);
}

TEST_F(IconLibraryBrowserTest, ReceiptsAreRefreshedOneByOneAndOnlyShown) {
  const std::vector<SubmissionReceipt> saved = {
      {.id = "A", .receipt = "token-a", .name = "Tide", .status = "pending"},
      {.id = "B", .receipt = "token-b", .name = {}, .status = "pending"},
      {.id = "C", .receipt = "token-c", .name = "Kept", .status = "in review"},
  };
  // Stored before the sheet is built, because the constructor reads the receipts.
  SubmissionReceipt::save(defaults_, saved);
  // The first answer is held back for 50 ms; the requests must still arrive in the saved order.
  server_.route("/status/token-a", {.body = R"({"status":"approved"})", .delay = std::chrono::milliseconds(50)});
  server_.route("/status/token-b", {.body = R"({"status":"pending"})"});
  // A failed request has to leave "in review" as it was and not disturb the other two.
  server_.route("/status/token-c", {.status = 500, .body = R"({"error":"down"})"});

  auto sheet = browser();
  EXPECT_EQ(sheet->receipts(), saved);
  sheet->setShowReceipts(true);
  // The round is published in one step, so the first difference already means that all three have
  // been asked. It appears only because token-a changes its status.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->receipts() != saved; }, 20000));
  std::vector<QString> lines;
  for (const SubmissionReceipt& receipt : sheet->receipts()) lines.push_back(IconLibraryBrowser::receiptLine(receipt));
  EXPECT_EQ(lines, (std::vector<QString>{"Tide · Approved", "Icon · Pending", "Kept · In Review"}));
  std::vector<QByteArray> asked;
  for (const LoopbackServer::Request& request : server_.requests()) asked.push_back(request.path());
  EXPECT_EQ(asked, (std::vector<QByteArray>{"/status/token-a", "/status/token-b", "/status/token-c"}));
  EXPECT_EQ(SubmissionReceipt::saved(defaults_), saved) << "nothing is written back";
}

TEST_F(IconLibraryBrowserTest, SavingAResultToMyIconsLabelsAndLocksTheButtons) {
  server_.route("/art/1.png", {.body = pngOfColour(0xff336699), .delay = std::chrono::milliseconds(100)});
  auto sheet = opened();
  const MacIconResult wave = sheet->online().results()[0];
  const MacIconResult stamp = sheet->online().results()[1];
  EXPECT_EQ(sheet->saveLabel(wave), "Save to My Icons");
  EXPECT_TRUE(sheet->saveEnabled(wave));

  sheet->saveOnlineResult(wave);
  // The event loop has not run since the call, so the save is still under way. Only the result
  // being saved changes its label, while both buttons lock.
  EXPECT_EQ(sheet->saveLabel(wave), "Saving…");
  EXPECT_EQ(sheet->saveLabel(stamp), "Save to My Icons");
  EXPECT_FALSE(sheet->saveEnabled(wave));
  EXPECT_FALSE(sheet->saveEnabled(stamp)) << "one save at a time";
  // saving() empties after a failure as well; the label checked next tells that the save
  // succeeded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->saving(); }, 20000));
  EXPECT_EQ(sheet->saveLabel(wave), "Saved to My Icons");
  EXPECT_FALSE(sheet->saveEnabled(wave));
  EXPECT_TRUE(sheet->saveEnabled(stamp));

  // A sheet opened later finds it kept.
  auto later = opened();
  // open() reads the store before it returns, so the mark comes from disk and not from the first
  // sheet.
  EXPECT_EQ(later->saveLabel(wave), "Saved to My Icons");
  // The test ends during this download, and the sheet's destructor cancels it.
  later->useOnlineResult(stamp);
  EXPECT_FALSE(later->saveEnabled(stamp)) << "while a pick downloads";
}

TEST_F(IconLibraryBrowserTest, DetailBarsHideWithTheirItemAndReturn) {
  auto sheet = opened();
  sheet->selectLibraryIcon(sheet->bundled()[0]);
  ASSERT_TRUE(sheet->shownSelection());
  // "Stamp" hides Tide but leaves it selected, so clearing the query brings the detail bar back.
  sheet->setQuery("Stamp");
  EXPECT_FALSE(sheet->shownSelection());
  sheet->clearSearch();
  EXPECT_EQ(sheet->shownSelection()->id, "juice-tide");

  sheet->selectOnlineResult(sheet->online().results()[1]);
  EXPECT_FALSE(sheet->selected()) << "one selection at a time";
  // Neither "Stamp" nor its byline "Ada" contains "Tide", so the online selection is hidden in the
  // same way.
  sheet->setQuery("Tide");
  EXPECT_FALSE(sheet->shownOnlineSelection());
  sheet->setQuery("stamp");
  EXPECT_EQ(sheet->shownOnlineSelection()->name, "Stamp");
}

TEST_F(IconLibraryBrowserTest, ARemovalRequestMailsTheWholeNameAndId) {
  // Must be in place before the request, or the desktop's real mail program would be asked to open
  // the address.
  OpenedUrls opened("mailto");
  auto sheet = browser();
  const LibraryIcon icon{
      .id = kSail, .name = "R&D #1 + more?", .designer = {}, .credit = {}, .tags = {}, .collection = {}};
  sheet->requestRemoval(icon);
  ASSERT_EQ(opened.urls.size(), 1u);
  // Parsed again from its fully encoded text, so the checks below cover what survives the trip as
  // a plain address.
  const QUrl mail(opened.urls[0].toString(QUrl::FullyEncoded), QUrl::StrictMode);
  EXPECT_EQ(mail.path(), "removals@pellwick.example");
  EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded),
            QString("Kaleidrop icon removal: R&D #1 + more? (") + kSail + ")");
  // A bare "&" in the name would have split the subject into a second item.
  EXPECT_EQ(QUrlQuery(mail).queryItems().size(), 1);
}

}  // namespace
}  // namespace kd

#include "IconLibraryBrowserTest.moc"
