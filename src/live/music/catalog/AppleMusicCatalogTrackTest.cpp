/*
 * Checks the link and announcement parsing as plain functions, and the cover look-up against a
 * loopback TLS server that plays the catalogue. The CoverLookUp fixture owns that server and a
 * network manager built on its origin; a test sets the routes for the song page and oEmbed, then
 * calls lookUp, which spins an event loop until the answer arrives. An empty string stands for "no
 * cover" and "timeout" for no answer, so a look-up that fails properly can be told from one that
 * hangs.
 */
#include "live/music/catalog/AppleMusicCatalogTrack.h"

#include "testing/LoopbackNetwork.h"
#include "testing/LoopbackServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QTest>

namespace kd {
namespace {

// The table pairs each rule with its edge: the largest identifier, 18446744073709551615, passes
// and the next number gives none, as do 0 and -5, while "+0042" is reduced to 42.
TEST(AppleMusicCatalogTrack, StoreLinksBecomeCatalogPages) {
  const struct {
    const char* link;
    const char* region;
    const char* page;  // empty: none
  } cases[] = {
      {"https://music.apple.com/jp/album/some-title/123", "", "https://music.apple.com/jp/album/123"},
      {"https://music.apple.com/GB/song/x/123", "", "https://music.apple.com/gb/song/123"},
      {"https://MUSIC.APPLE.COM/us/album/some-title/123", "", "https://music.apple.com/us/album/123"},
      {"itms://itunes.apple.com/album/123", "de", "https://music.apple.com/de/album/123"},
      {"https://geo.itunes.apple.com/album/123", "", "https://music.apple.com/us/album/123"},
      {"https://music.apple.com/usa/album/x/123", "fr", "https://music.apple.com/fr/album/123"},
      {"https://music.apple.com/us/album/x/+0042", "", "https://music.apple.com/us/album/42"},
      {"https://music.apple.com/us/album/x/0", "", ""},
      {"https://music.apple.com/us/album/x/-5", "", ""},
      {"https://music.apple.com/us/album/x/18446744073709551615", "",
       "https://music.apple.com/us/album/18446744073709551615"},
      {"https://music.apple.com/us/album/x/18446744073709551616", "", ""},
      {"https://music.apple.com/us/album/some-title?p=555", "", "https://music.apple.com/us/album/555"},
      {"https://music.apple.com/us/album/some-title", "", ""},
      {"https://music.apple.com/us/album/song/77", "", "https://music.apple.com/us/album/77"},
      {"https://music.apple.com/us/song/some-title/88?p=555", "", "https://music.apple.com/us/song/88"},
      {"https://music.example.com/us/album/x/123", "", ""},
      {"not a link", "", ""},
  };
  for (const auto& c : cases) {
    // The region is passed even when empty, so the result does not depend on the locale of the
    // machine; an empty one falls back to "us".
    const auto page = AppleMusicCatalogTrack::catalogURL(QString::fromUtf8(c.link), QString::fromUtf8(c.region));
    EXPECT_EQ(page ? page->toString().toStdString() : std::string(), c.page) << c.link;
  }
}

TEST(AppleMusicCatalogTrack, ReadsMusicsAnnouncement) {
  const QVariantMap full{{"Name", "Song"},      {"Artist", "Band"},
                         {"Album", "Record"},   {"PersistentID", "a1b2"},
                         {"Total Time", 90500}, {"Store URL", "https://music.apple.com/us/album/x/123"}};
  const auto track = AppleMusicCatalogTrack::fromNotification(full, 42, "");
  ASSERT_TRUE(track);
  // Compares the whole struct, so a field added to it takes part too. The identifier comes out
  // upper-cased and 90500 ms as 90.5 s.
  EXPECT_EQ(*track, (AppleMusicCatalogTrack{42, "Song", "Band", "Record", "A1B2", 90.5,
                                            QUrl("https://music.apple.com/us/album/123")}));

  // Announces the full track with one entry altered: an invalid QVariant removes the key, another
  // value replaces it. Each check below thus differs from a good announcement in one point.
  const auto changed = [&](const QString& key, const QVariant& value) {
    QVariantMap info = full;
    if (value.isValid()) {
      info[key] = value;
    } else {
      info.remove(key);
    }
    return AppleMusicCatalogTrack::fromNotification(info, 42, "");
  };
  // Without a name or an accepted store link there is no track at all; the entries further down
  // are optional and fall back to empty or 0.
  EXPECT_FALSE(changed("Name", ""));
  EXPECT_FALSE(changed("Name", QVariant()));
  EXPECT_FALSE(changed("Store URL", "https://example.com/album/123"));
  EXPECT_EQ(changed("Artist", QVariant())->artist, "");
  // Values of the wrong type are not converted: text is no length and a number is no identifier.
  EXPECT_EQ(changed("Total Time", "90500")->duration, 0);
  EXPECT_EQ(changed("PersistentID", 12345)->persistentID, "");
}

TEST(AppleMusicCatalogTrack, MatchesIgnoringWhatIsEmpty) {
  const AppleMusicCatalogTrack track{1, "Song", "Band", "Record", "A1B2", 0, QUrl()};
  // Has a title and nothing else, so a reading with any identifier, artist and album matches it as
  // long as the title agrees.
  const AppleMusicCatalogTrack anonymous{1, "Song", "", "", "", 0, QUrl()};
  EXPECT_TRUE(track.matches("a1b2", "Song", "Band", "Record"));
  EXPECT_TRUE(track.matches("", "Song", "", ""));
  EXPECT_TRUE(track.matches("", "", "", ""));
  // One wrong piece is enough to refuse the match, even when the others agree.
  EXPECT_FALSE(track.matches("A1B3", "Song", "Band", "Record"));
  EXPECT_FALSE(track.matches("A1B2", "Other", "Band", "Record"));
  EXPECT_FALSE(track.matches("", "Song", "Other", ""));
  EXPECT_FALSE(track.matches("", "Song", "", "Other"));
  EXPECT_TRUE(anonymous.matches("FFFF", "Song", "Anyone", "Anything"));
}

using LoopbackAnswer = testing::LoopbackServer::Answer;

class CoverLookUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped rather than failed, since a machine without the TLS server says nothing about the
    // look-up.
    if (!server.listening()) GTEST_SKIP() << "no loopback TLS server";
  }

  // The look-up's answer; "timeout" when none came within a bound far past the look-up's own
  // time-outs, which a busy machine stretches.
  std::string lookUp(const char* page, double timeScale = 1) {
    // Two layers: the outer one tells whether `done` was called, the inner one whether it brought
    // a cover.
    std::optional<std::optional<QUrl>> answer;
    QEventLoop loop;
    // Declared after the answer and the loop, so it is destroyed before them; a look-up still
    // running when this returns cannot call back into dead locals.
    QObject context;
    AppleMusicCatalogTrack::coverURL(
        QUrl(page), network, &context,
        [&](const std::optional<QUrl>& cover) {
          answer = cover;
          loop.quit();
        },
        timeScale);
    QElapsedTimer waited;
    waited.start();
    while (!answer && waited.elapsed() < 60000) loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (!answer) return "timeout";
    return *answer ? (*answer)->toString().toStdString() : std::string();
  }

  // The thumbnail goes into the JSON as it is, so it must hold no quote or backslash.
  void oembed(const QByteArray& thumbnail, int status = 200) {
    server.route("/api/oembed", {status, "{\"title\":\"Record\",\"thumbnail_url\":\"" + thumbnail + "\"}"});
  }

  testing::LoopbackServer server;
  testing::LoopbackNetwork network{server.origin()};
};

// The refused addresses each break one condition: http instead of https, a foreign host, and a
// host that ends in the domain's letters without being under it. The last case has a good address
// but status 404.
TEST_F(CoverLookUp, AlbumAsksOEmbedAndTrustsOnlyHttpsArtwork) {
  const struct {
    QByteArray thumbnail;
    int status;
    std::string cover;
  } cases[] = {
      {"https://is1-ssl.mzstatic.com/image/a.jpg", 200, "https://is1-ssl.mzstatic.com/image/a.jpg"},
      {"http://is1-ssl.mzstatic.com/image/a.jpg", 200, ""},
      {"https://images.example.com/a.jpg", 200, ""},
      {"https://evilmzstatic.com/a.jpg", 200, ""},
      {"https://is1-ssl.mzstatic.com/image/a.jpg", 404, ""},
  };
  for (const auto& c : cases) {
    oembed(c.thumbnail, c.status);
    EXPECT_EQ(lookUp("https://music.apple.com/us/album/123"), c.cover) << c.thumbnail.toStdString();
  }
  const auto& asked = server.requests().back();
  // The album's address must arrive fully encoded, as the one value of "url".
  EXPECT_EQ(asked.target, "/api/oembed?url=https%3A%2F%2Fmusic.apple.com%2Fus%2Falbum%2F123");
  // The request goes to the loopback server, so the host it was meant for is read from this
  // header.
  EXPECT_EQ(asked.header("X-Original-Host"), "music.apple.com");
}

// An oEmbed answer is read up to 16 MiB and no further: one byte more finds no cover,
// where the same answer padded to 1 MiB finds it.
TEST_F(CoverLookUp, OEmbedAnswersAreCappedAtSixteenMebibytes) {
  const QByteArray reply = R"({"thumbnail_url":"https://is1-ssl.mzstatic.com/image/a.jpg"})";
  constexpr qint64 kCap = qint64{16} << 20;
  const struct {
    qint64 size;
    std::string cover;
  } cases[] = {{qint64{1} << 20, "https://is1-ssl.mzstatic.com/image/a.jpg"}, {kCap + 1, ""}};
  for (const auto& c : cases) {
    // Blanks after the object are valid JSON, so padding changes the size of the answer and not
    // its meaning.
    server.route("/api/oembed", {.body = reply + QByteArray(c.size - reply.size(), ' ')});
    // Time-outs five times as long: on a busy machine the cap, not the clock, must end the read.
    EXPECT_EQ(lookUp("https://music.apple.com/us/album/123", 5), c.cover) << c.size;
  }
}

TEST_F(CoverLookUp, SongPageLeadsToItsAlbum) {
  oembed("https://is1-ssl.mzstatic.com/image/b.jpg");
  // The announced link still has the title "record" in it, which the look-up must drop before it
  // asks oEmbed.
  const QByteArray link =
      "<link rel=\"alternate\" type=\"application/json+oembed\" "
      "href=\"https://music.apple.com/api/oembed?url=https%3A%2F%2Fmusic.apple.com%2Fus%2Falbum%2Frecord%2F555\">";
  // In the third case 131072 blanks follow the 12 bytes of "<html><head>", so the link starts
  // beyond the limit. The last page has no "</head>"; it is searched to its end, and its link is
  // refused because it names a song.
  const struct {
    const char* name;
    QByteArray page;
    std::string cover;
  } cases[] = {
      {"link in the head", "<html><head>" + link + "</head><body></body></html>",
       "https://is1-ssl.mzstatic.com/image/b.jpg"},
      {"link after the head", "<html><head></head><body>" + link + "</body></html>", ""},
      {"link past the bytes read", "<html><head>" + QByteArray(131072, ' ') + link + "</head></html>", ""},
      {"link to a song",
       "<head><link href=\"https://music.apple.com/api/oembed?url=https://music.apple.com/us/song/9\">", ""},
  };
  for (const auto& c : cases) {
    server.route("/us/song/77", {200, c.page});
    EXPECT_EQ(lookUp("https://music.apple.com/us/song/77"), c.cover) << c.name;
  }
  // The title is gone: the request names album 555 alone.
  EXPECT_TRUE(server.requested("/api/oembed?url=https%3A%2F%2Fmusic.apple.com%2Fus%2Falbum%2F555"));
}

// A silent catalogue costs the look-up its time-out and no more; a slow answer within
// it still counts. The time-outs are scaled down to a fifth (1 s and 1.2 s), which still
// leaves a loaded machine's TLS handshakes well inside them. Qt's coarse timers may fire
// up to 5 % early, so a silent host is held to nine tenths of its time-out.
TEST_F(CoverLookUp, SilentCatalogueTimesOut) {
  constexpr double kScale = 0.2;
  const QByteArray head =
      "<head><link href=\"https://music.apple.com/api/oembed?url=https%3A%2F%2Fmusic.apple.com%2Fus%2Falbum%2F5\">"
      "</head>";
  const QByteArray reply = R"({"thumbnail_url":"https://is1-ssl.mzstatic.com/image/c.jpg"})";
  const struct {
    const char* name;
    LoopbackAnswer page, oembed;
    std::string cover;
    // Nine tenths of the 1000 ms and 1200 ms time-outs make 900 and 1080; the slow case has two
    // delays of 100 ms, one after the other, hence 200.
    qint64 atLeastMs;
  } cases[] = {
      {"silent page", {.silent = true}, {.body = reply}, "", 900},
      {"silent oEmbed", {.body = head}, {.silent = true}, "", 1080},
      {"slow page and oEmbed within their time-outs",
       {.body = head, .delay = std::chrono::milliseconds(100)},
       {.body = reply, .delay = std::chrono::milliseconds(100)},
       "https://is1-ssl.mzstatic.com/image/c.jpg",
       200},
  };
  for (const auto& c : cases) {
    server.route("/us/song/8", c.page);
    server.route("/api/oembed", c.oembed);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(lookUp("https://music.apple.com/us/song/8", kScale), c.cover) << c.name;
    EXPECT_GE(took.elapsed(), c.atLeastMs) << c.name;
    // Far below the 60 s that lookUp would wait, so a time-out that does not work shows up here.
    EXPECT_LT(took.elapsed(), 5000) << c.name;
  }
}

// A song's page that keeps trickling in, a byte every 20 ms, never stalls long enough for
// the time-out between two reads; the look-up still ends with its time-out (here 1 s).
TEST_F(CoverLookUp, ATricklingSongPageEndsWithTheTimeOut) {
  // At 20 ms a byte these 10012 bytes would take about 200 s, so the page cannot end by itself
  // within the test.
  server.route("/us/song/8",
               {.body = "<html><head>" + QByteArray(10000, ' '), .trickle = std::chrono::milliseconds(20)});
  QElapsedTimer took;
  took.start();
  // Empty, not "timeout": the look-up itself must report the failure.
  EXPECT_EQ(lookUp("https://music.apple.com/us/song/8", 0.2), "");
  EXPECT_LT(took.elapsed(), 5000);
}

// A look-up given up while the page is still coming takes its request with it.
TEST_F(CoverLookUp, ALookUpGivenUpDeletesItsRequest) {
  server.route("/us/song/8", {.silent = true});
  // On the heap, so that the test can destroy it in the middle of the look-up.
  auto context = std::make_unique<QObject>();
  bool answered = false;
  AppleMusicCatalogTrack::coverURL(QUrl("https://music.apple.com/us/song/8"), network, context.get(),
                                   [&answered](const std::optional<QUrl>&) { answered = true; });
  // Waits until the request has reached the server; otherwise there might be nothing in flight to
  // give up.
  ASSERT_TRUE(QTest::qWaitFor([this] { return server.requested("/us/song/8"); }, 20000));
  // Replies are children of their network manager, which makes them countable from outside.
  ASSERT_EQ(network.findChildren<QNetworkReply*>().size(), 1);
  context.reset();
  // The reply is removed with deleteLater, so the event loop has to run before it is gone.
  EXPECT_TRUE(QTest::qWaitFor([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }, 20000));
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace kd
