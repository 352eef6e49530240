/*
 * Tests how artwork and emblem files reach the style, and when they must not. Tests about timing
 * use ImportFixture's own import, whose HeldLoader opens no file and keeps the callback until
 * finish() supplies a result. Tests about reading build a second ArtworkImport with the default
 * pool loader and real files in a temporary folder, then run the event loop until the importing
 * flag drops. In both kinds the fake model records what was written and which note is shown.
 */
#include "editor/ArtworkImport.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/ImportedImage.h"
#include "editor/FakeInspectorModel.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "testing/PlantedFifo.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <functional>

namespace kd {
namespace {

// A loader that holds each read until the test lets it finish.
struct HeldLoader {
  std::vector<std::string> paths;
  std::vector<std::function<void(ArtworkImport::LoadResult)>> waiting;
  // The returned function points back at this object, so the HeldLoader has to outlive the import
  // that uses it. The read function is ignored, which is why the paths in these tests need not
  // exist.
  ArtworkImport::Loader loader() {
    return [this](const std::string& path, const ArtworkImport::Read&,
                  std::function<void(ArtworkImport::LoadResult)> done) {
      paths.push_back(path);
      waiting.push_back(std::move(done));
    };
  }
  // Finishes the oldest held read; at least one must be waiting. The callback leaves the list
  // before it is called, so an import started from within it could add to the list without
  // disturbing this one.
  void finish(ArtworkImport::LoadResult result) {
    auto done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    done(std::move(result));
  }
};

// A selected local app whose style and note start out non-empty: the library icon shows whether
// custom artwork replaces it, and the old failure shows whether the note was cleared or left
// alone.
struct ImportFixture {
  ImportFixture() {
    model.selected = QUuid::createUuid();
    model.app = LocalApp{};
    model.app->id = *model.selected;
    model.current.libraryID = "library icon";
    model.status = "an older failure";
  }
  FakeInspectorModel model;
  platform::ScriptedFilePanels panels;
  HeldLoader held;
  // Declared last because it is built from the members above; it is also destroyed first, while
  // they still exist.
  ArtworkImport import{model, panels, held.loader()};
};

TEST(ArtworkImport, StoresTheFileAsCustomArtworkAndClearsTheNote) {
  ImportFixture f;
  f.panels.answer({"/pictures/Big Icon.icon"});
  f.import.chooseBaseIcon();
  ASSERT_EQ(f.panels.openRequests.size(), 1U);
  EXPECT_EQ(f.panels.openRequests[0].prompt, "Use icon");
  EXPECT_TRUE(f.import.importing());
  f.held.finish(QByteArray("png bytes"));
  EXPECT_FALSE(f.import.importing());
  EXPECT_EQ(f.model.current.customIcon, QByteArray("png bytes"));
  EXPECT_EQ(f.model.current.customIconName, "Big Icon.icon");
  EXPECT_EQ(f.model.current.artworkSource, ArtworkSource::custom);
  EXPECT_FALSE(f.model.current.libraryID);
  EXPECT_EQ(f.model.status, "");
}

// The second request is lost rather than postponed: "/b.png" does not reach the loader even after
// the first import ends, while "/c.png", asked for later, does.
TEST(ArtworkImport, OneImportAtATime) {
  ImportFixture f;
  f.import.importBaseIcon("/a.png");
  f.import.importBaseIcon("/b.png");
  EXPECT_EQ(f.held.paths, (std::vector<std::string>{"/a.png"}));
  f.held.finish(QByteArray("a"));
  f.import.importBaseIcon("/c.png");
  EXPECT_EQ(f.held.paths.back(), "/c.png");
}

// Runs four changes against two kinds of import, eight combinations in all. The changes match the
// four fields of the import's snapshot, so a field added there needs a case here.
TEST(ArtworkImport, AChangeDuringTheLoadDropsItSilently) {
  const struct Case {
    const char* name;
    std::function<void(FakeInspectorModel&)> change;
  } cases[] = {
      {"another selection", [](FakeInspectorModel& m) { m.selected = QUuid::createUuid(); }},
      {"another product", [](FakeInspectorModel& m) { m.selectedProduct = Product::cursor; }},
      {"the dark appearance", [](FakeInspectorModel& m) { m.appearance = IconAppearance::dark; }},
      {"the dark switch", [](FakeInspectorModel& m) { m.app->separateDarkAppearance = true; }},
  };
  const struct Start {
    const char* name;
    std::function<void(ImportFixture&)> start;
  } starts[] = {
      {"artwork", [](ImportFixture& f) { f.import.importBaseIcon("/a.png"); }},
      {"emblem",
       [](ImportFixture& f) {
         f.panels.answer({"/mark.png"});
         f.import.importMark();
       }},
  };
  for (const Start& s : starts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s.name) + ", " + c.name);
      ImportFixture f;
      const Style before = f.model.current;
      QSignalSpy flag(&f.import, &ArtworkImport::importingChanged);
      s.start(f);
      c.change(f.model);
      // A successful result on purpose: only the changed snapshot can keep these bytes out of the
      // style.
      f.held.finish(QByteArray("a"));
      EXPECT_EQ(f.model.current, before);
      EXPECT_TRUE(f.model.writes.empty());
      EXPECT_EQ(f.model.status, "an older failure");
      EXPECT_FALSE(f.import.importing());
      // One signal for the start and one for the end; a dropped result must still release the
      // flag, or no later import could run.
      EXPECT_EQ(flag.count(), 2);
    }
  }
}

// The message must arrive in the note word for word, with no write to the model's style.
TEST(ArtworkImport, AFailedReadShowsItsMessageAndKeepsTheStyle) {
  ImportFixture f;
  f.import.importBaseIcon("/a.txt");
  f.held.finish(std::string("This image could not be read. Choose an ICNS, PNG, or Icon Composer document."));
  EXPECT_EQ(f.model.status, "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.");
  EXPECT_TRUE(f.model.writes.empty());
  EXPECT_FALSE(f.import.importing());
}

TEST(ArtworkImport, TheRealLoaderReadsOffTheMainThreadAndReportsBack) {
  testing::TestFolder folder;
  QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::red);
  const std::string path = folder.write("red.png", pngData(picture));
  FakeInspectorModel model;
  model.selected = QUuid::createUuid();
  platform::ScriptedFilePanels panels;
  // No loader is passed, so this goes through the thread pool and the real file reader.
  ArtworkImport import(model, panels);
  import.importBaseIcon(path);
  // Still true right after the call, as the result can only be delivered once the event loop runs,
  // which the wait below does.
  EXPECT_TRUE(import.importing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !import.importing(); }, 10000));
  ASSERT_TRUE(model.current.customIcon);
  EXPECT_EQ(QImage::fromData(*model.current.customIcon).size(), QSize(32, 32));
}

TEST(ArtworkImport, EmblemPicturesAreScaledDownToTwoHundredFiftySix) {
  const struct Case {
    QSize picture;
    // The first case is scaled by 256/1024, a quarter; the second is below the limit and keeps its
    // size; in the third the height is the longer side and sets the factor.
    QSize stored;
  } cases[] = {{{1024, 512}, {256, 128}}, {{100, 40}, {100, 40}}, {{300, 900}, {85, 256}}};
  for (const Case& c : cases) {
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_EQ(ArtworkImport::emblemImage(picture).size(), c.stored);
  }
  EXPECT_TRUE(ArtworkImport::emblemImage(QImage()).isNull());
}

// Reads through the real loader: the emblem is read off the main thread and comes back.
void importEmblem(ImportFixture& f, ArtworkImport& import, const std::string& path) {
  f.panels.answer({path});
  import.importMark();
  // A failed ASSERT leaves just this helper, not the test that called it, so the caller's own
  // checks still run after a timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !import.importing(); }, 10000));
}

TEST(ArtworkImport, EmblemFromAFile) {
  testing::TestFolder folder;
  QImage picture(1024, 512, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::green);
  const std::string good = folder.write("mark.png", pngData(picture));
  // The name says JPEG but the content is plain text, so the failure comes from decoding and not
  // from the file's name.
  const std::string bad = folder.write("mark.jpg", "not a picture");
  ImportFixture f;
  // The fixture's own import would hold the read, so a second one with the default loader works on
  // the same model and panels.
  ArtworkImport import(f.model, f.panels);
  // Set beforehand to show that an import replaces the emblem alone and leaves its other settings.
  f.model.current.emblemCorner = "Top left";
  // The bad file goes first, so the good one also proves that success clears the message it left.
  importEmblem(f, import, bad);
  EXPECT_EQ(f.model.status, "Could not read that emblem.");
  EXPECT_FALSE(f.model.current.emblem);
  importEmblem(f, import, good);
  ASSERT_TRUE(f.model.current.emblem);
  EXPECT_EQ(QImage::fromData(*f.model.current.emblem).size(), QSize(256, 128));
  EXPECT_EQ(f.model.current.emblemCorner, "Top left");
  EXPECT_EQ(f.model.status, "");
  const auto& types = f.panels.openRequests.back().allowedTypes;
  EXPECT_EQ(types, (std::vector<platform::FileType>{platform::FileType::png, platform::FileType::jpeg,
                                                    platform::FileType::tiff}));
}

// An emblem is read as every imported file is: only a regular file under the size cap.
// A FIFO named like a picture would otherwise hold the reader, and the window with it.
TEST(ArtworkImport, AnEmblemThatIsNoRegularFileOrTooLargeIsRefusedWithoutWaitingOnIt) {
  testing::TestFolder folder;
  const struct {
    const char* name;
    std::function<std::string()> plant;
  } cases[] = {
      {"a folder",
       [&] {
         folder.write("folder.png/inside", "x");
         return folder.file("folder.png");
       }},
      {"over the size cap",
       [&] {
         std::string path = folder.write("huge.png", "");
         // One byte past the limit is the smallest size that must be refused; resizing reaches it
         // without the test writing the content.
         std::filesystem::resize_file(path, kMaxImportedFileBytes + 1);
         return path;
       }},
      {"a missing file", [&] { return folder.file("gone.png"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture per case starts with "an older failure" as its note, so the expected message
    // can only come from this import.
    ImportFixture f;
    ArtworkImport import(f.model, f.panels);
    importEmblem(f, import, c.plant());
    EXPECT_EQ(f.model.status, "Could not read that emblem.");
    EXPECT_FALSE(f.model.current.emblem);
  }

  ImportFixture f;
  ArtworkImport import(f.model, f.panels);
  // Stays in scope until after the checks, since it is also what reports whether a reader got
  // stuck on the pipe.
  const testing::PlantedFifo fifo(folder.file("pipe.png"));
  importEmblem(f, import, folder.file("pipe.png"));
  EXPECT_FALSE(fifo.blockedAReader());
  EXPECT_EQ(f.model.status, "Could not read that emblem.");
  EXPECT_FALSE(f.model.current.emblem);
}

}  // namespace
}  // namespace kd
