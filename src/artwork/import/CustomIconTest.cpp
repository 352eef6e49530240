#include "artwork/import/CustomIcon.h"

#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportTestFiles.h"
#include "json/FileError.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kd {
namespace {

using testing::filledImage;

QImage decoded(const QByteArray& png) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(png, "PNG"));
  return image;
}

void expectUnreadable(const std::string& path) {
  try {
    CustomIcon::load(path);
    ADD_FAILURE() << path << " was read";
  } catch (const CustomIconError& error) {
    EXPECT_EQ(error.errorCase(), CustomIconError::Case::unreadable) << path;
    EXPECT_STREQ(error.what(), "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.");
  }
}

TEST(CustomIcon, PngImagesAreFittedIntoTheLargestSideNeverEnlarged) {
  const testing::TestFolder folder;
  struct Case {
    const char* name;
    QSize size;
    QSize expected;
  };
  const Case cases[] = {
      {"wide.png", {2048, 1024}, {1024, 512}},
      {"tall.PNG", {300, 1500}, {205, 1024}},
      {"small.png", {512, 512}, {512, 512}},
      {"tiny.Png", {1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    testing::writeFile(folder.file(c.name), pngData(filledImage(c.size.width(), c.size.height(), 0xff2040c0)));
    const QImage image = decoded(CustomIcon::load(folder.file(c.name)));
    EXPECT_EQ(image.size(), c.expected) << c.name;
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), 0xff2040c0u) << c.name;
  }
}

TEST(CustomIcon, TheWidestIcnsRepresentationWinsAndTheFirstOnATie) {
  const testing::TestFolder folder;
  testing::writeFile(folder.file("full.icns"), testing::icnsFile({{"icp4", filledImage(16, 16, 0xffff0000)},
                                                                  {"ic10", filledImage(1024, 1024, 0xff00ff00)},
                                                                  {"ic08", filledImage(256, 256, 0xff0000ff)}}));
  QImage image = decoded(CustomIcon::load(folder.file("full.icns")));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
  EXPECT_EQ(image.pixel(10, 10), 0xff00ff00u);

  testing::writeFile(folder.file("half.icns"), testing::icnsFile({{"ic07", filledImage(128, 128, 0xffff0000)},
                                                                  {"ic09", filledImage(512, 512, 0xff0000ff)},
                                                                  {"ic14", filledImage(512, 512, 0xff00ff00)}}));
  image = decoded(CustomIcon::load(folder.file("half.icns")));
  EXPECT_EQ(image.size(), QSize(512, 512));
  EXPECT_EQ(image.pixel(10, 10), 0xff0000ffu) << "the first of the widest";
}

TEST(CustomIcon, TheContentMustBeTheTypeTheExtensionNames) {
  const testing::TestFolder folder;
  const QImage red = filledImage(8, 8, 0xffff0000);
  testing::writeFile(folder.file("photo.png"), testing::encoded(red, "JPEG"));
  testing::writeFile(folder.file("icon.png"), testing::icnsFile({{"ic07", filledImage(128, 128, 0xffff0000)}}));
  testing::writeFile(folder.file("plain.icns"), pngData(red));
  testing::writeFile(folder.file("photo.jpg"), testing::encoded(red, "JPEG"));
  testing::writeFile(folder.file("text.png"), "not an image");
  testing::writeFile(folder.file("empty.png"), "");
  testing::writeFile(folder.file(".png"), pngData(red));
  for (const char* name : {"photo.png", "icon.png", "plain.icns", "photo.jpg", "text.png", "empty.png", ".png",
                           "missing.png", "noextension"}) {
    expectUnreadable(folder.file(name));
  }
}

// Files a hostile sender could plant: a header promising a huge image, a FIFO that would
// block a plain read, a folder.
TEST(CustomIcon, HostileFilesAreRefusedWithoutCost) {
  const testing::TestFolder folder;
  testing::writeFile(folder.file("huge.png"), testing::pngDeclaring(100000, 100000));
  testing::writeFile(folder.file("wide.png"), testing::pngDeclaring(0x7fffffff, 1));
  ASSERT_EQ(::mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  QDir().mkpath(QString::fromStdString(folder.file("folder.png")));
  for (const char* name : {"huge.png", "wide.png", "pipe.png", "folder.png"}) expectUnreadable(folder.file(name));
}

TEST(CustomIcon, AnythingNamedIconGoesToTheComposerRenderer) {
  const testing::TestFolder folder;
  // A PNG named like a document is read as a document: its "icon.json" cannot be read.
  testing::writeFile(folder.file("picture.icon"), pngData(filledImage(8, 8, 0xffff0000)));
  EXPECT_THROW(CustomIcon::load(folder.file("picture.icon")), FileError);
  QDir().mkpath(QString::fromStdString(folder.file("Empty.ICON/Assets")));
  EXPECT_THROW(CustomIcon::load(folder.file("Empty.ICON")), FileError);
  QDir().mkpath(QString::fromStdString(folder.file("Doc.icon")));
  testing::writeFile(folder.file("Doc.icon/icon.json"), R"({"groups": []})");
  const QImage image = decoded(CustomIcon::load(folder.file("Doc.icon/")));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
}

}  // namespace
}  // namespace kd
