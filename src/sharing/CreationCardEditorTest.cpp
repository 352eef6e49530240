#include "sharing/CreationCardEditor.h"

#include "platform/desktop/FileSharingStandIn.h"
#include "platform/desktop/StandInSystem.h"
#include "settings/AppIconRewards.h"
#include "sharing/GallerySubmission.h"
#include "testing/LoopbackServer.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <memory>
#include <optional>

namespace kd::sharing {
namespace {

using testing::LoopbackServer;

QImage filled(QColor color, int side = 16) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

struct Subject {
  std::string name = "Safari";
  bool moves = false;
  bool dark = false;
  bool original = false;
  bool collection = false;
  std::int64_t badgeCount = 0;
};

SharedIconCreation creationOf(const Subject& s) {
  SharedIconCreation c(SnapshotRenderers{}, SnapshotSubject{.base = filled(Qt::gray)});
  c.name = s.name;
  c.artworkMoves = s.moves;
  c.dark = s.dark;
  c.isCollection = s.collection;
  c.original = s.original ? filled(Qt::blue) : QImage();
  c.badge.count = s.badgeCount;
  // Green marks a frame asked for with a time, red the still; the picture has an eighth of the
  // requested side, so 640 gives 80 pixels.
  c.frame = [](std::optional<double> time, int side) { return filled(time ? Qt::green : Qt::red, side / 8); };
  return c;
}

// The files left anywhere below `folder`.
QStringList filesBelow(const std::string& folder) {
  QStringList files;
  const QDir dir(QString::fromStdString(folder));
  // Goes one level down, into the folders that exports make, and names a file as "folder/file". An
  // empty result means that no file remains there; it says nothing of empty folders.
  for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    for (const QString& file : QDir(dir.filePath(sub)).entryList(QDir::Files)) files << sub + "/" + file;
  }
  return files;
}

// The program's network manager, with the transfer time-out of every request shortened
// while a test asks for it.
class TestNetwork : public QNetworkAccessManager {
 public:
  // Unset leaves a request with the time-out its sender chose.
  std::optional<int> transferTimeoutMs;

 protected:
  // QNetworkAccessManager creates its requests through this hook, so the editor's upload gets the
  // shorter time-out without knowing of it. The request comes in as const, hence the copy.
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override {
    QNetworkRequest sent(request);
    if (transferTimeoutMs) sent.setTransferTimeout(*transferTimeoutMs);
    return QNetworkAccessManager::createRequest(operation, sent, body);
  }
};

class CreationCardEditorTest : public ::testing::Test {
 protected:
  // Builds an editor on the fixture's services, which it holds by reference or pointer, so it must
  // not outlive the test. The stored brand and Reduce Motion have to be in place before the call,
  // because the constructor reads them.
  std::unique_ptr<CreationCardEditor> editor(const Subject& subject = {}) {
    auto made = std::make_unique<CreationCardEditor>(
        creationOf(subject), CreationCardServices{.defaults = defaults,
                                                  .motion = system.desktop.motion(),
                                                  .clock = system.clock,
                                                  .filePanels = system.filePanels,
                                                  .fileSharing = fileSharing,
                                                  .network = &network,
                                                  .service = QUrl(server.origin()),
                                                  .rewards = &rewards,
                                                  .badgeOverlay =
                                                      [this](const EditorBadgeState&, double time, int side) {
                                                        // Records the moment asked for; the overlay is clear
                                                        // because the tests check only its time and that it
                                                        // exists.
                                                        badgeTimes.push_back(time);
                                                        return filled(Qt::transparent, side);
                                                      },
                                                  .appIcon = [this] { return ownIcon; },
                                                  .temporaryFolder = work.path()});
    QObject::connect(made.get(), &CreationCardEditor::previewFrame, [this] { ++previewFrames; });
    return made;
  }

  void setReduceMotion(bool on) {
    platform::DesktopState state = system.desktop.state();
    state.reduceMotion = on;
    system.desktop.setState(state);
  }

  static void waitIdle(const CreationCardEditor& e) {
    // Runs the event loop meanwhile, without which an export would neither start nor end. Running
    // out of the minute marks the test as failed but lets it go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.exporting(); }, 60000));
  }

  // Renders and uploads the card, then waits for its end.
  void upload(CreationCardEditor& e) {
    e.exportTo(ExportTarget::gallery);
    waitIdle(e);
  }

  // Members are made in this order: defaults and system take paths from folder, and rewards takes
  // defaults, so those must come first.
  testing::TestFolder folder;
  testing::TestFolder work;
  UserDefaults defaults{folder.file("defaults.json")};
  platform::StandInSystem system{folder.file("system")};
  platform::FileSharingStandIn fileSharing;
  LoopbackServer server;
  TestNetwork network;
  AppIconRewards rewards{defaults};
  std::vector<double> badgeTimes;
  int previewFrames = 0;
  // The program's own icon as it shows now.
  QImage ownIcon = filled(Qt::cyan);
};

// The stored brand must match exactly: "Glyph" is found, while "glyph" and "Bogus" fall back to
// none. The editor starts with a film only for a moving icon that is no collection, with Reduce
// Motion off.
TEST_F(CreationCardEditorTest, StartingChoicesFollowTheSnapshotAndTheSettings) {
  const struct {
    const char* name;
    Subject subject;
    bool reduceMotion;
    std::string storedBrand;
    bool video;
    CardBackdrop backdrop;
    CreationBrand brand;
  } cases[] = {
      {"still icon", {.moves = false}, false, "", false, CardBackdrop::light, CreationBrand::none},
      {"moving icon", {.moves = true, .dark = true}, false, "Glyph", true, CardBackdrop::dark, CreationBrand::glyph},
      {"reduce motion", {.moves = true}, true, "App icon", false, CardBackdrop::light, CreationBrand::icon},
      {"moving collection",
       {.moves = true, .collection = true},
       false,
       "glyph",
       false,
       CardBackdrop::light,
       CreationBrand::none},
      {"badge without effect", {.badgeCount = 3}, false, "Bogus", false, CardBackdrop::light, CreationBrand::none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setReduceMotion(c.reduceMotion);
    defaults.set(kCreationShareBrand, c.storedBrand);
    const auto e = editor(c.subject);
    EXPECT_EQ(e->video(), c.video);
    EXPECT_EQ(e->backdrop(), c.backdrop);
    EXPECT_EQ(e->brand(), c.brand);
    EXPECT_EQ(e->tint(), (AnimationTint{.red = 0.345, .green = 0.337, .blue = 0.84}));
    EXPECT_EQ(e->aspect(), CreationAspect::square);
    EXPECT_EQ(e->edge(), 1080);
  }
}

TEST_F(CreationCardEditorTest, TheBrandIsWrittenAtOnceAndOutlivesTheEditor) {
  editor()->setBrand(CreationBrand::lockup);
  // A second UserDefaults reads the file afresh, so this shows the value on disk and not what the
  // fixture's own object holds in memory.
  EXPECT_EQ(UserDefaults(folder.file("defaults.json")).get(kCreationShareBrand), "Glyph + wordmark");
  EXPECT_EQ(editor()->brand(), CreationBrand::lockup);
}

TEST_F(CreationCardEditorTest, RowsAndTheCardFollowTheChoices) {
  const auto plain = editor({.original = false});
  // Comparing without an original is accepted as a choice but adds nothing to the card.
  plain->setCompare(true);
  EXPECT_FALSE(plain->showsLayout());
  EXPECT_TRUE(plain->composition(std::nullopt, 64).original.isNull());

  const auto e = editor({.original = true});
  EXPECT_TRUE(e->showsLayout());
  EXPECT_TRUE(e->composition(std::nullopt, 64).original.isNull());
  e->setCompare(true);
  EXPECT_FALSE(e->composition(std::nullopt, 64).original.isNull());

  const AnimationTint tint{.red = 1, .green = 0, .blue = 0};
  e->setBackdrop(CardBackdrop::custom);
  EXPECT_TRUE(e->showsCustomFill());
  e->setTint(tint);
  // Leaving the custom backdrop hides its row but keeps the tint, which is back when custom is
  // chosen again.
  e->setBackdrop(CardBackdrop::fern);
  EXPECT_FALSE(e->showsCustomFill());
  e->setBackdrop(CardBackdrop::custom);
  EXPECT_EQ(e->composition(std::nullopt, 64).tint, tint);
  EXPECT_EQ(e->composition(std::nullopt, 64).backdrop, CardBackdrop::custom);
}

// The "App icon" mark is the program's icon as it shows when the card is drawn: a style
// chosen while the editor is open shows on the next card.
TEST_F(CreationCardEditorTest, TheAppIconMarkFollowsTheProgramsIcon) {
  const auto e = editor();
  e->setBrand(CreationBrand::icon);
  EXPECT_EQ(e->composition(std::nullopt, 64).appIcon, filled(Qt::cyan));
  // The editor stays the same and only the fixture's picture changes, so an icon kept since the
  // first card would show up as cyan.
  ownIcon = filled(Qt::magenta);
  EXPECT_EQ(e->composition(std::nullopt, 64).appIcon, filled(Qt::magenta));
  e->setBrand(CreationBrand::glyph);
  EXPECT_TRUE(e->composition(std::nullopt, 64).appIcon.isNull()) << "another mark needs no icon";
}

TEST_F(CreationCardEditorTest, AFilmFallsBackToAStillWhenTheNewSnapshotStandsStill) {
  const auto e = editor({.moves = true, .collection = true});
  e->setVideo(true);
  e->setCreation(creationOf({.moves = true, .collection = true}));
  EXPECT_TRUE(e->video());
  e->setCreation(creationOf({.moves = false, .collection = true}));
  EXPECT_FALSE(e->video());
  EXPECT_FALSE(e->offersVideo());
  e->setCreation(creationOf({.moves = true, .collection = true}));
  // Regained motion offers the film again but doesn't choose it.
  EXPECT_FALSE(e->video());
}

TEST_F(CreationCardEditorTest, ThePreviewRunsOnlyForAShownFilmWithNoExport) {
  // Each row after the two films takes away one condition: the film, the showing or the idle
  // export. The 42 ms come from 1000 ÷ 24 = 41.67, rounded.
  const struct {
    const char* name;
    bool collection, video, presented, exporting;
    bool runs;
    int intervalMs, side;
  } cases[] = {
      {"icon film", false, true, true, false, true, 42, 640},
      {"collection film", true, true, true, false, true, 100, 420},
      {"still", false, false, true, false, false, 42, 640},
      {"hidden", false, true, false, false, false, 42, 640},
      {"exporting", false, true, true, true, false, 42, 640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = editor({.moves = true, .collection = c.collection});
    e->setVideo(c.video);
    e->setPreviewPresented(c.presented);
    // Sharing asks for no file panel, and exportTo() sets the progress at once, so previewRuns()
    // is false before the event loop turns.
    if (c.exporting) e->exportTo(ExportTarget::share);
    EXPECT_EQ(e->previewRuns(), c.runs);
    EXPECT_EQ(std::lround(e->previewInterval() * 1000), c.intervalMs);
    EXPECT_EQ(e->previewSide(), c.side);
    previewFrames = 0;
    if (c.runs) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return previewFrames >= 2; }, 5000));
    } else {
      // 150 ms is room for three frames at 42 ms, so a timer left running would be noticed.
      QTest::qWait(150);
      EXPECT_EQ(previewFrames, 0);
    }
    // Does nothing for the rows without an export; for the one with it, the run ends while its
    // editor still exists.
    e->cancelExport();
    waitIdle(*e);
  }
}

TEST_F(CreationCardEditorTest, ThePreviewLoopsEveryThreeSecondsFromTheOpening) {
  const auto e = editor({.moves = true});
  const std::pair<double, double> cases[] = {{0, 0}, {1.25, 1.25}, {3, 0}, {7.5, 1.5}};
  double elapsed = 0;
  for (const auto& [at, time] : cases) {
    // The table gives times since the opening, while the clock moves by steps: from 3 to 7.5 it
    // advances 4.5.
    system.clock.advance(at - elapsed);
    elapsed = at;
    EXPECT_DOUBLE_EQ(e->previewTime().value_or(-1), time) << at;
  }
  e->setVideo(false);
  EXPECT_FALSE(e->previewTime());
}

TEST_F(CreationCardEditorTest, TheBadgeIsDrawnAtItsMomentOrAtPointFourForTheStill) {
  // With a count of 0 the renderer isn't called, or it would have left a time in badgeTimes.
  editor({.badgeCount = 0})->composition(std::nullopt, 64);
  EXPECT_TRUE(badgeTimes.empty());
  const auto e = editor({.badgeCount = 2});
  EXPECT_FALSE(e->composition(std::nullopt, 64).badgeOverlay.isNull());
  e->composition(1.5, 64);
  EXPECT_EQ(badgeTimes, (std::vector<double>{0.4, 1.5}));
}

TEST_F(CreationCardEditorTest, SavedStillsAreOpaqueAndExactlyTheLabelledSize) {
  const auto e = editor();
  for (CreationAspect aspect : allCases<CreationAspect>()) {
    for (int edge : kCardEdges) {
      SCOPED_TRACE(outputSizeLabel(aspect, edge));
      e->setAspect(aspect);
      e->setEdge(edge);
      const std::string target = folder.file("saved.png");
      // The panel is asked inside exportTo(), so its answer must be there first. The rounds share
      // one target and differ in size, so a picture left from the round before would fail the size
      // check.
      system.filePanels.answer({target});
      e->exportTo(ExportTarget::save);
      waitIdle(*e);
      EXPECT_EQ(e->error(), "");
      const QImage saved(QString::fromStdString(target));
      EXPECT_EQ(saved.size(), cardPixelSize(aspect, edge));
      EXPECT_FALSE(saved.hasAlphaChannel());
      EXPECT_EQ(filesBelow(work.path()), QStringList());
    }
  }
  const platform::SavePanelRequest& asked = system.filePanels.saveRequests.back();
  EXPECT_EQ(asked.suggestedName, "Safari – Kaleidrop.png");
  EXPECT_EQ(asked.allowedTypes, std::vector<platform::FileType>{platform::FileType::png});
}

TEST_F(CreationCardEditorTest, ASavedFilmIsAnH264FilmOfTheLabelledSize) {
  const auto e = editor({.moves = true});
  e->setAspect(CreationAspect::wide);
  e->setEdge(720);
  const std::string target = folder.file("saved.mp4");
  system.filePanels.answer({target});
  e->exportTo(ExportTarget::save);
  EXPECT_EQ(system.filePanels.saveRequests.back().suggestedName, "Safari – Kaleidrop.mp4");
  waitIdle(*e);
  EXPECT_EQ(e->error(), "");
  QProcess probe;
  // ffprobe prints the first video stream as codec, width and height on one comma-separated line;
  // on a machine without it the wait below fails the test.
  probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height",
                          "-of", "csv=p=0", QString::fromStdString(target)});
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "h264,1280,720");
  EXPECT_EQ(filesBelow(work.path()), QStringList());
}

TEST_F(CreationCardEditorTest, TheWorkingFolderGoesAfterEveryEndButAShare) {
  // A cancelled panel starts nothing.
  const auto e = editor({.name = "AC/DC"});
  // The panel has been given no answer, which counts as a cancel.
  e->exportTo(ExportTarget::save);
  EXPECT_FALSE(e->progress());
  EXPECT_FALSE(e->exporting());

  // A place that cannot be written: the system's message, and no folder left.
  system.filePanels.answer({folder.file("missing/saved.png")});
  e->exportTo(ExportTarget::save);
  // The run starts on a later turn of the event loop, so the progress is still at its first value
  // here.
  EXPECT_EQ(e->progress(), 0.0);
  waitIdle(*e);
  EXPECT_FALSE(e->progress());
  EXPECT_NE(e->error(), "");
  EXPECT_EQ(filesBelow(work.path()), QStringList());

  // Cancelled: no message.
  system.filePanels.answer({folder.file("saved.png")});
  e->exportTo(ExportTarget::save);
  // Comes before the run's first turn, so this covers an export cancelled before it drew anything.
  e->cancelExport();
  waitIdle(*e);
  EXPECT_EQ(e->error(), "");
  EXPECT_EQ(filesBelow(work.path()), QStringList());

  // Shared: the file stays for whoever takes it, and the "/" did not make a folder.
  int menus = 0;
  QObject::connect(e.get(), &CreationCardEditor::shareMenuRequested, [&] { ++menus; });
  e->exportTo(ExportTarget::share);
  waitIdle(*e);
  EXPECT_EQ(menus, 1);
  // One file in one subfolder; a "/" kept in the name would have put it a level deeper, where this
  // list doesn't look.
  const QStringList left = filesBelow(work.path());
  ASSERT_EQ(left.size(), 1);
  EXPECT_TRUE(left[0].endsWith("/AC-DC – Kaleidrop.png"));
  const QString shared = QDir(QString::fromStdString(work.path())).filePath(left[0]);
  struct stat status {};
  ASSERT_EQ(::stat(QFileInfo(shared).path().toLocal8Bit().constData(), &status), 0);
  // The mode 0700 leaves the group and others without any right to the folder.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  e->shareFile(platform::FileShareService::showInFiles);
  ASSERT_EQ(fileSharing.shared.size(), 1u);
  EXPECT_EQ(fileSharing.shared[0], std::pair(platform::FileShareService::showInFiles, shared.toStdString()));
  EXPECT_FALSE(e->sharedFile());
}

class GallerySubmissionTest : public CreationCardEditorTest {
 protected:
  void SetUp() override {
    // Skips instead of failing, since a missing certificate says nothing about the editor.
    if (!server.listening()) GTEST_SKIP() << "no loopback https server (openssl cannot make a certificate)";
  }
  // Must be called before the upload; the route holds for later requests too, until it is set
  // again.
  void answer(int status, const QByteArray& body) {
    server.route("/gallery/api/submit", {.status = status, .body = body});
  }
  static QByteArray received(const std::string& id) {
    return R"({"id":")" + QByteArray::fromStdString(id) + R"(","status":"received"})";
  }
};

// The body as the gallery reads it: the text parts, the poster, the card.
struct Sent {
  QByteArray texts;
  QImage poster;
  QByteArray cardHead;
  QByteArray card;
};

// Cuts the body at its two known part heads, the poster's before the card's. The line break that
// ends the poster belongs to mediaHead, so it isn't taken into the picture. A missing head or
// closing boundary gives an empty Sent, which then fails the comparisons.
Sent split(const QByteArray& body, const QByteArray& boundary, const QByteArray& media) {
  const QByteArray posterHead = "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"poster\"; filename=\"preview.png\"\r\n"
                                "Content-Type: image/png\r\n\r\n";
  const QByteArray mediaHead = "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"media\"; " + media;
  const QByteArray end = "\r\n--" + boundary + "--\r\n";
  const qsizetype poster = body.indexOf(posterHead);
  const qsizetype card = body.indexOf(mediaHead);
  if (poster < 0 || card < 0 || !body.endsWith(end)) return {};
  const qsizetype cardStart = card + mediaHead.size();
  return {body.left(poster), QImage::fromData(body.mid(poster + posterHead.size(), card - poster - posterHead.size())),
          mediaHead, body.mid(cardStart, body.size() - end.size() - cardStart)};
}

// Written out byte for byte, because the comparison is with the raw body and so covers the line
// breaks as well.
QByteArray textPart(const QByteArray& boundary, const QByteArray& name, const QByteArray& value) {
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

TEST_F(GallerySubmissionTest, TheBodyCarriesTheSortedTextsThePosterAndTheCard) {
  // The poster's shorter side is 1024 although the card's is 720: portrait gives 1024 ÷ 4 × 5 =
  // 1280, story 1024 ÷ 9 × 16 = 1820 after rounding. A blank name drops the link too, and a
  // collection is titled "My Dock" whatever its name.
  const struct {
    const char* name;
    Subject subject;
    CreationAspect aspect;
    std::string publicName, link;
    QByteArray kind, credit, profile, title;
    QSize poster;
  } cases[] = {
      {"icon", {}, CreationAspect::square, " Ann ", " @ann ", "icon", "Ann", "@ann", "Safari", {1024, 1024}},
      {"collection",
       {.collection = true},
       CreationAspect::portrait,
       "",
       "@ann",
       "dock",
       "",
       "",
       "My Dock",
       {1024, 1280}},
      {"blank name", {}, CreationAspect::story, " \n ", "@ann", "icon", "", "", "Safari", {1024, 1820}},
      {"wide", {}, CreationAspect::wide, "Ann", "", "icon", "Ann", "", "Safari", {1820, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = editor(c.subject);
    e->setAspect(c.aspect);
    e->setEdge(720);
    e->setPublicName(c.publicName);
    e->setSocialLink(c.link);
    // Leaves the name and link set above alone but makes a new identifier, so the server's answer,
    // which repeats it, can only be set up after this call.
    e->prepareSubmission();
    e->setPermission(true);
    answer(201, received(e->galleryID()));
    upload(*e);
    ASSERT_FALSE(server.requests().empty());
    const LoopbackServer::Request& request = server.requests().back();
    const QByteArray id = QByteArray::fromStdString(e->galleryID());
    const QByteArray boundary = "Kaleidrop-" + id;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/gallery/api/submit");
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    const Sent sent = split(request.body, boundary, "filename=\"card.png\"\r\nContent-Type: image/png\r\n\r\n");
    // The parts come in the order of their names, and the name and link go out trimmed: " Ann "
    // becomes "Ann".
    EXPECT_EQ(
        sent.texts,
        textPart(boundary, "consent", "You may feature this card in Vitrinelle on the website and in Kaleidrop.") +
            textPart(boundary, "credit", c.credit) + textPart(boundary, "id", id) + textPart(boundary, "kind", c.kind) +
            textPart(boundary, "profile", c.profile) + textPart(boundary, "title", c.title));
    EXPECT_EQ(sent.poster.size(), c.poster);
    EXPECT_EQ(QImage::fromData(sent.card).size(), cardPixelSize(c.aspect, 720));
    EXPECT_TRUE(e->submissionReceived());
    EXPECT_EQ(filesBelow(work.path()), QStringList());
  }
}

TEST_F(GallerySubmissionTest, AFilmIsSentAsCardMp4) {
  const auto e = editor({.moves = true});
  e->setEdge(720);
  e->prepareSubmission();
  answer(201, received(e->galleryID()));
  // The texts are collected on changed(), because they are gone once the export has ended; a set
  // drops the repeats.
  std::set<std::string> statuses;
  QObject::connect(e.get(), &CreationCardEditor::changed, [&] { statuses.insert(e->submissionStatus()); });
  upload(*e);
  EXPECT_TRUE(statuses.contains("Rendering your card… 41%"));
  EXPECT_TRUE(statuses.contains("Uploading your card…"));
  ASSERT_FALSE(server.requests().empty());
  const Sent sent = split(server.requests().back().body, "Kaleidrop-" + QByteArray::fromStdString(e->galleryID()),
                          "filename=\"card.mp4\"\r\nContent-Type: video/mp4\r\n\r\n");
  // An MP4 file opens with a box: four bytes of length, then its type, "ftyp".
  EXPECT_EQ(sent.card.mid(4, 4), "ftyp");
}

TEST_F(GallerySubmissionTest, TheAnswersDecideWhatTheUserReads) {
  // Only the first row confirms: the identifier must come back as a string equal to the one sent.
  // A refusal shows the server's own text, while the fault with an empty body gives a general
  // message.
  const struct {
    const char* name;
    int status;
    std::function<QByteArray(const std::string& id)> body;
    bool confirmed;
    std::string error;
  } cases[] = {
      {"confirmed", 201, received, true, ""},
      {"another id", 201, [](const std::string&) { return received("00000000-0000-0000-0000-000000000000"); }, false,
       std::string(kGalleryUnconfirmed)},
      {"numeric id", 201, [](const std::string&) { return QByteArray(R"({"id":7,"status":"received"})"); }, false,
       std::string(kGalleryUnconfirmed)},
      {"refused", 400, [](const std::string&) { return QByteArray(R"({"error":"Too big"})"); }, false, "Too big"},
      {"server fault", 500, [](const std::string&) { return QByteArray(); }, false,
       "The upload couldn’t finish. Please try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = editor();
    e->prepareSubmission();
    // Set after prepareSubmission(), since the answer may have to repeat the new identifier.
    answer(c.status, c.body(e->galleryID()));
    upload(*e);
    EXPECT_EQ(e->submissionReceived(), c.confirmed);
    EXPECT_EQ(e->error(), c.error);
    EXPECT_FALSE(e->uploading());
    // The body is dropped once confirmed and stays after a failure, ready for a retry.
    EXPECT_EQ(e->galleryPayload().has_value(), !c.confirmed);
    // The rewards are shared by all rows, but each submission has its own identifier, so an
    // earlier success can't pass for this one.
    EXPECT_EQ(rewards.progress().gallerySubmissions.value_or(std::set<std::string>()).contains(e->galleryID()),
              c.confirmed);
    EXPECT_EQ(filesBelow(work.path()), QStringList());
  }
}

// Qt ends a request that went quiet for its time-out as "Operation canceled"; the user,
// who cancelled nothing, reads that it timed out, and may send the same card again.
TEST_F(GallerySubmissionTest, AnUnansweredUploadReadsAsATimeOut) {
  // Long enough for the request to reach the server through a TLS handshake on a busy machine.
  network.transferTimeoutMs = 1500;
  const auto e = editor();
  e->prepareSubmission();
  // The server takes the request and stays silent, so the time-out has to end it.
  server.route("/gallery/api/submit", {.silent = true});
  upload(*e);
  // Exactly one request: it did arrive, and the time-out didn't cause a second.
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(e->error(), "The request timed out.");
  EXPECT_FALSE(e->uploading());
  EXPECT_FALSE(e->submissionReceived());
  EXPECT_TRUE(e->galleryPayload());
  EXPECT_EQ(filesBelow(work.path()), QStringList());
}

TEST_F(GallerySubmissionTest, ARetrySendsTheSameBytesAndAnEditMakesANewSubmission) {
  const auto e = editor();
  e->prepareSubmission();
  answer(500, {});
  upload(*e);
  upload(*e);
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[0].body, server.requests()[1].body);

  const std::function<void(CreationCardEditor&)> edits[] = {
      [](CreationCardEditor& x) { x.setGalleryTitle("Sun"); },
      [](CreationCardEditor& x) { x.setPublicName("Ann"); },
      [](CreationCardEditor& x) { x.setSocialLink("@ann"); },
  };
  for (const auto& edit : edits) {
    const std::string before = e->galleryID();
    // Each new value differs from the one held; setting an equal one would keep the identifier.
    edit(*e);
    EXPECT_NE(e->galleryID(), before);
    EXPECT_FALSE(e->galleryPayload());
    upload(*e);
    EXPECT_TRUE(server.requests().back().body.contains(QByteArray::fromStdString(e->galleryID())));
  }
}

TEST_F(GallerySubmissionTest, CancellingDuringTheFilmSendsNothing) {
  const auto e = editor({.moves = true});
  e->setEdge(720);
  e->prepareSubmission();
  answer(201, received(e->galleryID()));
  QObject::connect(e.get(), &CreationCardEditor::changed, [&] {
    // Waits for a progress above 0, so the cancel doesn't come before the run has got anywhere. At
    // the end the progress is gone and reads as 0, so the last signal cancels nothing.
    if (e->progress().value_or(0) > 0) e->cancelExport();
  });
  upload(*e);
  // The route would have accepted the card, so an empty list shows that no upload reached the
  // server.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(e->uploading());
  EXPECT_EQ(e->error(), "");
  EXPECT_EQ(filesBelow(work.path()), QStringList());
}

}  // namespace
}  // namespace kd::sharing
