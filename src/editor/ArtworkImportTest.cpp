#include "editor/ArtworkImport.h"

#include "artwork/compositor/PngData.h"
#include "editor/FakeInspectorModel.h"
#include "platform/ScriptedFilePanels.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

namespace kd {
namespace {

// A loader that holds each read until the test lets it finish.
struct HeldLoader {
  std::vector<std::string> paths;
  std::vector<std::function<void(ArtworkImport::LoadResult)>> waiting;
  ArtworkImport::Loader loader() {
    return [this](const std::string& path, std::function<void(ArtworkImport::LoadResult)> done) {
      paths.push_back(path);
      waiting.push_back(std::move(done));
    };
  }
  void finish(ArtworkImport::LoadResult result) {
    auto done = std::move(waiting.front());
    waiting.erase(waiting.begin());
    done(std::move(result));
  }
};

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

TEST(ArtworkImport, OneImportAtATime) {
  ImportFixture f;
  f.import.importBaseIcon("/a.png");
  f.import.importBaseIcon("/b.png");
  EXPECT_EQ(f.held.paths, (std::vector<std::string>{"/a.png"}));
  f.held.finish(QByteArray("a"));
  f.import.importBaseIcon("/c.png");
  EXPECT_EQ(f.held.paths.back(), "/c.png");
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImportFixture f;
    const Style before = f.model.current;
    QSignalSpy flag(&f.import, &ArtworkImport::importingChanged);
    f.import.importBaseIcon("/a.png");
    c.change(f.model);
    f.held.finish(QByteArray("a"));
    EXPECT_EQ(f.model.current, before);
    EXPECT_TRUE(f.model.writes.empty());
    EXPECT_EQ(f.model.status, "an older failure");
    EXPECT_FALSE(f.import.importing());
    EXPECT_EQ(flag.count(), 2);
  }
}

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
  ArtworkImport import(model, panels);
  import.importBaseIcon(path);
  EXPECT_TRUE(import.importing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !import.importing(); }, 10000));
  ASSERT_TRUE(model.current.customIcon);
  EXPECT_EQ(QImage::fromData(*model.current.customIcon).size(), QSize(32, 32));
}

TEST(ArtworkImport, EmblemPicturesAreScaledDownToTwoHundredFiftySix) {
  const struct Case {
    QSize picture;
    QSize stored;
  } cases[] = {{{1024, 512}, {256, 128}}, {{100, 40}, {100, 40}}, {{300, 900}, {85, 256}}};
  for (const Case& c : cases) {
    QImage picture(c.picture, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_EQ(ArtworkImport::emblemImage(picture).size(), c.stored);
  }
  EXPECT_TRUE(ArtworkImport::emblemImage(QImage()).isNull());
}

TEST(ArtworkImport, EmblemFromAFile) {
  testing::TestFolder folder;
  QImage picture(1024, 512, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::green);
  const std::string good = folder.write("mark.png", pngData(picture));
  const std::string bad = folder.write("mark.jpg", "not a picture");
  ImportFixture f;
  f.model.current.emblemCorner = "Top left";
  f.panels.answer({bad});
  f.import.importMark();
  EXPECT_EQ(f.model.status, "Could not read that emblem.");
  EXPECT_FALSE(f.model.current.emblem);
  f.panels.answer({good});
  f.import.importMark();
  ASSERT_TRUE(f.model.current.emblem);
  EXPECT_EQ(QImage::fromData(*f.model.current.emblem).size(), QSize(256, 128));
  EXPECT_EQ(f.model.current.emblemCorner, "Top left");
  EXPECT_EQ(f.model.status, "");
  const auto& types = f.panels.openRequests.back().allowedTypes;
  EXPECT_EQ(types, (std::vector<platform::FileType>{platform::FileType::png, platform::FileType::jpeg,
                                                    platform::FileType::tiff}));
}

}  // namespace
}  // namespace kd
