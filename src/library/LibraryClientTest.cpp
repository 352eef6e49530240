// The service client against a loopback https server, and the catalogues' records.
#include "artwork/import/ImportTestFiles.h"
#include "library/LibraryEndpoints.h"
#include "library/LibraryIcon.h"
#include "library/LibraryPicture.h"
#include "library/LibraryTesting.h"
#include "testing/TestFolder.h"

#include <QFile>
#include <QNetworkReply>
#include <QSemaphore>
#include <QThreadPool>

namespace kd {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

// Turns the callback interface of libraryRequest into a call that returns its answer, so each test
// can state request and result together.
class LibraryRequestTest : public testing::LibraryServiceTest {
 protected:
  // Paths are written with a leading slash, as the server's routes are; endpoint() adds its own,
  // so mid(1) takes this one off. The small time scale shortens the service's time-out in
  // proportion, so a silent server fails quickly.
  LibraryAnswer send(const QByteArray& path, const std::optional<QByteArray>& body = std::nullopt,
                     qint64 cap = kLibraryJsonBytes, double timeScale = 0.05) {
    QNetworkRequest request(service().endpoint(path.mid(1)));
    request.setTransferTimeout(service(timeScale).scaled(kLibraryTimeout));
    std::optional<LibraryAnswer> answer;
    libraryRequest(
        network_, request, [&](LibraryAnswer a) { answer = std::move(a); }, cap, body);
    // The callback writes to a local variable by reference, so the function must not return before
    // the answer is in.
    return waitFor(answer);
  }
};

TEST_F(LibraryRequestTest, AnswersOutside2xxShowTheServiceTextOnlyWhenItIsAllText) {
  // The service's own words are shown only if the body is an object whose values are all texts and
  // which has an "error". The number 5, an extra "code":1, an array and a lone "message" each fall
  // back to the general sentence. An empty 200 or 204 is a success with an empty body, which
  // differs from having no body.
  const struct {
    int status;
    QByteArray body;
    std::optional<QByteArray> data;
    QString error;
  } cases[] = {
      {404, R"({"error":"Gone"})", std::nullopt, "Gone"},
      {500, "<html><body>oops</body></html>", std::nullopt, kLibraryFailed},
      {500, R"({"error":5})", std::nullopt, kLibraryFailed},
      {500, R"({"error":"x","code":1})", std::nullopt, kLibraryFailed},
      {500, R"(["error"])", std::nullopt, kLibraryFailed},
      {403, R"({"message":"no"})", std::nullopt, kLibraryFailed},
      {200, "", QByteArray(""), {}},
      {204, "", QByteArray(""), {}},
      {200, R"([1,2])", QByteArray(R"([1,2])"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.toStdString() + " " + std::to_string(c.status));
    server_.route("/catalog", {.status = c.status, .body = c.body});
    const LibraryAnswer answer = send("/catalog");
    EXPECT_EQ(answer.body, c.data);
    EXPECT_EQ(answer.error, c.error);
  }
}

TEST_F(LibraryRequestTest, TransportFailuresShowQtsTextAndASilentServiceTimesOut) {
  server_.route("/catalog", {.silent = true});
  // At a scale of 0.005 the wait is a two-hundredth of the full time-out.
  EXPECT_EQ(send("/catalog", std::nullopt, kLibraryJsonBytes, 0.005).error, kLibraryTimedOut);

  // Nothing is expected to listen on this loopback port, so the connection is refused at once
  // instead of timing out.
  QNetworkRequest refused(QUrl("https://127.0.0.1:1/catalog"));
  std::optional<LibraryAnswer> answer;
  libraryRequest(network_, refused, [&](LibraryAnswer a) { answer = std::move(a); });
  const LibraryAnswer failed = waitFor(answer);
  EXPECT_FALSE(failed.body);
  // Only the word is checked, as the rest of the sentence is Qt's.
  EXPECT_TRUE(failed.error.contains("refused", Qt::CaseInsensitive)) << failed.error.toStdString();

  // The placeholder address of a build without the service says so in place of Qt's text.
  QNetworkRequest placeholder(QUrl("https://icons.example/catalog"));
  // Limits the wait to 300 ms should looking up the name take long.
  placeholder.setTransferTimeout(300);
  // Without the reset, waitFor would return at once with the refused request's answer.
  answer.reset();
  libraryRequest(network_, placeholder, [&](LibraryAnswer a) { answer = std::move(a); });
  const LibraryAnswer unavailable = waitFor(answer);
  EXPECT_FALSE(unavailable.body);
  EXPECT_EQ(unavailable.error, kLibraryUnavailable);
}

TEST_F(LibraryRequestTest, ABodyPastTheCapFailsAndACancelledRequestReportsNothingToShow) {
  server_.route("/icons/big", {.body = QByteArray(4096, 'x')});
  // The body of 4096 bytes is four times the cap. The request fails as a whole and no shortened
  // body is handed over.
  const LibraryAnswer big = send("/icons/big", std::nullopt, 1024);
  EXPECT_FALSE(big.body);
  EXPECT_EQ(big.error, kLibraryFailed);

  // A server that never answers keeps the request open until it is cancelled.
  server_.route("/catalog", {.silent = true});
  std::optional<LibraryAnswer> answer;
  QNetworkReply* reply = libraryRequest(network_, QNetworkRequest(service().endpoint("catalog")),
                                        [&](const LibraryAnswer& a) { answer = a; });
  // Waiting until the server has seen the request makes sure that the cancel meets one in flight.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requested("/catalog"); }, 20000));
  cancelLibraryRequest(reply);
  // The handler still runs after a cancel; the flag lets callers tell it from a failure that
  // should be shown.
  EXPECT_TRUE(waitFor(answer).cancelled);
}

// A downloaded picture is decoded on the pool, never in the answer's handler on the main
// thread: while the pool's one thread is held, the answer is in and no picture has come.
TEST_F(LibraryRequestTest, APictureIsDecodedOffTheMainThread) {
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(0xff2244aa);
  server_.route("/set.png", {.body = testing::encoded(picture, "png")});
  server_.route("/broken.png", {.body = "not a picture"});
  QThreadPool decoders;
  // With a single thread, one waiting task is enough to hold back every decode.
  decoders.setMaxThreadCount(1);
  // The broken file must take the same path: it arrives as a null image of size 0 by 0, not as
  // silence.
  for (const auto& [path, size] : {std::pair{"/set.png", QSize(40, 30)}, std::pair{"/broken.png", QSize(0, 0)}}) {
    SCOPED_TRACE(path);
    QSemaphore held;
    // Occupies the only thread until release() below, or for 20 seconds at most.
    decoders.start([&held] { held.tryAcquire(1, 20000); });
    QObject receiver;
    std::optional<QImage> shown;
    fetchLibraryPicture(
        network_, QUrl(server_.origin() + path), &receiver, [&shown](const QImage& image) { shown = image; },
        &decoders);
    // The reply goes once its answer was handled; the bound is the request's own time-out.
    ASSERT_TRUE(QTest::qWaitFor([this] { return network_.findChildren<QNetworkReply*>().isEmpty(); },
                                static_cast<int>(kLibraryTimeout.count())));
    // Delivers whatever is already queued for this thread, so a picture decoded too early would
    // show up in the next check.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(shown.has_value());
    // Only now can the decode start, so the picture that follows must have come from the pool.
    held.release();
    EXPECT_EQ(waitFor(shown).size(), size);
  }
}

TEST(LibraryHost, OnlyAnHttpsHostWithNothingAfterItIsABaseAddress) {
  // A single trailing slash is accepted and dropped, and a port is kept. Plain http, a path, a
  // query, a user name, a missing scheme and an empty host are each refused.
  const struct {
    std::string text;
    std::optional<QString> host;
  } cases[] = {
      {"https://library.pellwick.example", "https://library.pellwick.example"},
      {"https://library.pellwick.example/", "https://library.pellwick.example"},
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"http://library.pellwick.example", std::nullopt},
      {"https://library.pellwick.example/api", std::nullopt},
      {"https://library.pellwick.example?x=1", std::nullopt},
      {"https://user@library.pellwick.example", std::nullopt},
      {"library.pellwick.example", std::nullopt},
      {"https://", std::nullopt},
      {"", std::nullopt},
  };
  QNetworkAccessManager network;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<QUrl> host = libraryHostFrom(c.text);
    // Compared as text, so a trailing slash left on the result would fail.
    EXPECT_EQ(host ? std::optional(host->toString()) : std::nullopt, c.host);
    if (host) {
      const LibraryService service{network, *host};
      // The slash is added by endpoint(): a host that kept its own would give "//status/A".
      EXPECT_EQ(service.endpoint("status/A").toString(), *c.host + "/status/A");
    }
  }
}

TEST_F(LibraryRequestTest, TheCatalogueKeepsOnlyUuidIdsInAnswerOrder) {
  // The other fields are the same and valid in every entry, so only the id can decide whether an
  // icon is kept.
  const QByteArray icon = R"("name":"n","designer":"d","credit":"","tags":[])";
  QByteArray body = "[";
  // Besides two plain UUIDs the list has one in braces, one a digit short, one a digit long, one
  // ending in "g0", which is not hexadecimal, and two ids of other shapes.
  for (const char* id : {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}", "abc",
                         "juice-tide", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f00",
                         "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1g0"}) {
    body += QByteArray(R"({"id":")") + id + "\"," + icon + "},";
  }
  // Each entry ends in a comma; the last one is overwritten with the closing bracket, as JSON
  // allows no trailing comma.
  body.back() = ']';
  server_.route("/catalog", {.body = body});
  std::optional<std::variant<std::vector<LibraryIcon>, QString>> answer;
  fetchCommunityIcons(service(), [&](auto a) { answer = std::move(a); });
  const auto icons = std::get<std::vector<LibraryIcon>>(waitFor(answer));
  std::vector<std::string> ids;
  std::transform(icons.begin(), icons.end(), std::back_inserter(ids), [](const LibraryIcon& i) { return i.id; });
  // Both survivors spell the same UUID, one in capitals. Each is kept as sent, so letter case is
  // neither changed nor used to drop duplicates.
  EXPECT_EQ(ids,
            (std::vector<std::string>{"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"}));

  // An empty body with status 200 is a failure here, although the plain request accepts it. The
  // service's "down" is replaced by the catalogue's own sentence.
  for (const LoopbackServer::Answer& failing :
       {LoopbackServer::Answer{.body = ""}, LoopbackServer::Answer{.status = 500, .body = R"({"error":"down"})"}}) {
    server_.route("/catalog", failing);
    answer.reset();
    fetchCommunityIcons(service(), [&](auto a) { answer = std::move(a); });
    EXPECT_EQ(std::get<QString>(waitFor(answer)), kCommunityUnavailable);
  }
}

TEST_F(LibraryRequestTest, AnIconsArtworkMustBeAnImageAndAStatusAnAllTextObject) {
  // Uses a thumbnail from the built-in library as a real image, so no picture has to be made for
  // the test.
  const QByteArray png = [] {
    QFile file(":/IconLibrary/juice-mail-thumb.png");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  // Every answer is served at both the artwork and the status address, so one row states what each
  // reader makes of the same body. The picture, for example, is good artwork but no status, and
  // "votes":3 spoils a status because it is not text.
  const struct {
    LoopbackServer::Answer answer;
    std::variant<QByteArray, QString> artwork;
    std::optional<std::string> status;
  } cases[] = {
      {{.body = png}, png, std::nullopt},
      {{.body = "<html></html>"},
       QString("This image could not be read. Choose an ICNS, PNG, or Icon Composer document."),
       std::nullopt},
      {{.status = 404, .body = R"({"error":"No such icon."})"}, QString("No such icon."), std::nullopt},
      {{.body = R"({"status":"approved","note":"thanks"})"}, QString(), "approved"},
      {{.body = R"({"status":"approved","votes":3})"}, QString(), std::nullopt},
      {{.body = R"({"state":"approved"})"}, QString(), std::nullopt},
  };
  const std::string id = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.body.left(40).toStdString());
    server_.route(QByteArray("/icons/") + id.c_str(), c.answer);
    server_.route("/status/TOKEN", c.answer);
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // status; a single level could not tell "no answer yet" from "no status".
    std::optional<std::optional<std::string>> status;
    fetchSubmissionStatus(service(), "TOKEN", [&](const std::optional<std::string>& s) { status = s; });
    EXPECT_EQ(waitFor(status), c.status);
    // An empty text in the table marks a row that checks the status alone.
    if (std::holds_alternative<QString>(c.artwork) && std::get<QString>(c.artwork).isEmpty()) continue;
    std::optional<std::variant<QByteArray, QString>> artwork;
    fetchLibraryArtwork(service(), id, [&](std::variant<QByteArray, QString> a) { artwork = std::move(a); });
    EXPECT_EQ(waitFor(artwork), c.artwork);
  }
}

TEST(BuiltInLibrary, AMissingOrBrokenCatalogueIsEmptyAndOurOwnListsItsIcons) {
  testing::TestFolder folder;
  const QString path = QString::fromStdString(folder.path());
  // The folder exists but has no catalogue yet, which counts as an empty library and not as an
  // error.
  EXPECT_TRUE(builtInLibrary(path).empty());
  // The entry lacks its other fields, and the whole catalogue is then treated as empty.
  folder.write("catalog.json", R"([{"id":"juice-a","name":"A"}])");
  EXPECT_TRUE(builtInLibrary(path).empty());

  // Called without a folder, it reads the library that ships inside the program.
  const std::vector<LibraryIcon> ours = builtInLibrary();
  ASSERT_FALSE(ours.empty());
  EXPECT_TRUE(std::any_of(ours.begin(), ours.end(), [](const LibraryIcon& i) { return i.id == "juice-safari"; }));
  for (const LibraryIcon& icon : ours) {
    SCOPED_TRACE(icon.id);
    EXPECT_TRUE(icon.bundled());
    EXPECT_FALSE(icon.tags.empty());
    for (const bool thumbnail : {false, true}) {
      // Built-in addresses start with "qrc:", which QImage does not read; it wants the path behind
      // a colon, so "qrc:/IconLibrary/juice-tide.png" becomes ":/IconLibrary/juice-tide.png". The
      // host can stay empty because built-in icons do not use it.
      EXPECT_FALSE(QImage(":" + icon.url(thumbnail, {}).path()).isNull());
    }
  }
}

TEST(LibraryIcon, BuiltInIconsLiveInTheFolderAndOthersAtTheService) {
  const QUrl host("https://library.pellwick.example");
  // The id alone decides, and its letter case counts: "juice-tide" is built in, while "Juice-x"
  // belongs to the service. Only built-in icons have a separate thumbnail file; at the service
  // both addresses are the same.
  const struct {
    std::string id;
    bool bundled;
    QString artwork, thumbnail;
  } cases[] = {
      {"juice-tide", true, "qrc:/IconLibrary/juice-tide.png", "qrc:/IconLibrary/juice-tide-thumb.png"},
      {"Juice-x", false, "https://library.pellwick.example/icons/Juice-x",
       "https://library.pellwick.example/icons/Juice-x"},
      {"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", false,
       "https://library.pellwick.example/icons/0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
       "https://library.pellwick.example/icons/0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const LibraryIcon icon{.id = c.id};
    EXPECT_EQ(icon.bundled(), c.bundled);
    EXPECT_EQ(icon.url(false, host).toString(), c.artwork);
    EXPECT_EQ(icon.url(true, host).toString(), c.thumbnail);
  }
}

TEST(LibraryIcon, MatchesWholeTagsIgnoringLetterCase) {
  using Tags = std::vector<std::string>;
  // One equal pair is enough: "Mail" meets "MAIL" as the third of the application's tags. Part of
  // a tag does not count, so "Safari" misses "Safari Technology Preview". Spaces are not trimmed,
  // an empty list on either side matches nothing, and letter case is ignored beyond ASCII too, as
  // "Ärger" shows.
  const struct {
    Tags icon, app;
    bool matches;
  } cases[] = {
      {{"Safari", "Browser"}, {"safari"}, true},
      {{"Safari Technology Preview"}, {"Safari"}, false},
      {{"Safari"}, {}, false},
      {{}, {"Safari"}, false},
      {{"Mail"}, {"Safari", "com.apple.mail", "MAIL"}, true},
      {{" Mail"}, {"Mail"}, false},
      {{"Ärger"}, {"ärger"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LibraryIcon{.tags = c.icon}.matches(c.app), c.matches) << c.icon.size() << " " << c.app.size();
  }
}

}  // namespace
}  // namespace kd
