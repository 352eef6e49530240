/*
 * Writes image files into a temporary folder, loads them with CustomIcon::load and checks the PNG
 * data or the error that comes back. Results are turned back into pixels by decoded; refusals go
 * through expectUnreadable, or through a comparison of the message where the image's size matters.
 * The tests cover fitting, the choice among ICNS images, content against extension, very large
 * images and orientation. The last one follows the branch for "icon", where a FileError is passed
 * on instead of becoming the unreadable case.
 */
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

// Naming the format makes decoding fail if load hands back anything but PNG. The check does not
// end the test: a null image is returned and the caller's size comparison then fails too.
QImage decoded(const QByteArray& png) {
  QImage image;
  EXPECT_TRUE(image.loadFromData(png, "PNG"));
  return image;
}

// Other exception types are not caught and fail the test, so a FileError that load forgot to turn
// into the unreadable case is noticed.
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
  // A longer side above 1024 is brought down to it: 300 × 1024 / 1500 = 204.8, rounded to 205.
  // Smaller images keep their size. The names in mixed case work because lowerExtension runs
  // before the extension is looked up.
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
  // The widest image stands between two smaller ones, so taking simply the first or the last would
  // fail.
  testing::writeFile(folder.file("full.icns"), testing::icnsFile({{"icp4", filledImage(16, 16, 0xffff0000)},
                                                                  {"ic10", filledImage(1024, 1024, 0xff00ff00)},
                                                                  {"ic08", filledImage(256, 256, 0xff0000ff)}}));
  QImage image = decoded(CustomIcon::load(folder.file("full.icns")));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
  EXPECT_EQ(image.pixel(10, 10), 0xff00ff00u);

  // Blue and green are equally wide. png replaces its choice for a strictly greater width, so
  // blue, met first, stays.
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
  // Refused before it is opened, since "jpg" is not among CustomIcon::extensions. The same content
  // in "photo.png" gets as far as the format comparison.
  testing::writeFile(folder.file("photo.jpg"), testing::encoded(red, "JPEG"));
  testing::writeFile(folder.file("text.png"), "not an image");
  testing::writeFile(folder.file("empty.png"), "");
  // A valid PNG that is still refused: for a name that merely starts with a dot, lowerExtension
  // returns an empty string.
  testing::writeFile(folder.file(".png"), pngData(red));
  for (const char* name : {"photo.png", "icon.png", "plain.icns", "photo.jpg", "text.png", "empty.png", ".png",
                           "missing.png", "noextension"}) {
    expectUnreadable(folder.file(name));
  }
}

// Files a hostile sender could plant: a FIFO that would block a plain read, a folder.
TEST(CustomIcon, HostileFilesAreRefusedWithoutCost) {
  const testing::TestFolder folder;
  ASSERT_EQ(::mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  QDir().mkpath(QString::fromStdString(folder.file("folder.png")));
  // Both names pass the extension check, so the refusal has to come from opening or reading them.
  for (const char* name : {"pipe.png", "folder.png"}) expectUnreadable(folder.file(name));
}

// Images of up to 100 megapixels are taken, decoded straight to the fitted size; a
// larger one is refused by its header alone, with its size and the limit.
TEST(CustomIcon, LargeImagesAreFittedAndLargerOnesNamedTooLarge) {
  const testing::TestFolder folder;
  // Above the 33.5 megapixels an image decoded whole may have.
  testing::writeFile(folder.file("large.png"), testing::flatPng(7100, 7100, 0xff2040c0));
  const QImage image = decoded(CustomIcon::load(folder.file("large.png")));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
  EXPECT_EQ(image.pixel(512, 512), 0xff2040c0u);

  // 10000 × 10001 is 100,010,000 pixels, one row above the limit of 100,000,000, so the first and
  // last rows hold the bound from both sides.
  const struct {
    QSize declared;
    const char* message;
  } cases[] = {
      {{10000, 10001}, "This image is too large (10000 × 10001 pixels). Choose an image of at most 100 megapixels."},
      {{100000, 100000},
       "This image is too large (100000 × 100000 pixels). Choose an image of at most 100 megapixels."},
      // Wider than the PNG reader takes any image.
      {{0x7fffffff, 1}, "This image could not be read. Choose an ICNS, PNG, or Icon Composer document."},
      // At the bound: taken, and then found to hold only one pixel's data.
      {{10000, 10000}, "This image could not be read. Choose an ICNS, PNG, or Icon Composer document."},
  };
  for (const auto& c : cases) {
    const std::string path = folder.write(
        "declared.png", testing::pngDeclaring(std::uint32_t(c.declared.width()), std::uint32_t(c.declared.height())));
    try {
      CustomIcon::load(path);
      ADD_FAILURE() << c.message;
    } catch (const CustomIconError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// A PNG records how it is meant to be seen in its eXIf chunk; the image is turned upright
// before it is fitted. Malformed chunks leave it as stored.
TEST(CustomIcon, APngIsTurnedAsItsExifOrientationSays) {
  const testing::TestFolder folder;
  // Stored 2 wide and 3 high:  a b / c d / e f.
  const QRgb a = 0xffff0000, b = 0xff00ff00, c = 0xff0000ff, d = 0xffffff00, e = 0xff00ffff, f = 0xffff00ff;
  QImage stored(2, 3, QImage::Format_ARGB32_Premultiplied);
  const QRgb storedPixels[] = {a, b, c, d, e, f};
  // i % 2 is the column and i / 2 the row, so index 3 puts d at (1, 1).
  for (int i = 0; i < 6; ++i) stored.setPixel(i % 2, i / 2, storedPixels[i]);
  const std::vector<QRgb> upright = {a, b, c, d, e, f};

  QByteArray farDirectory = testing::exifOrientation(6, true);
  // Bytes 4 to 7 hold the big-endian offset of the first directory. With 0xff in the top byte it
  // points far beyond the data.
  farDirectory[4] = char(0xff);
  QByteArray longType = testing::exifOrientation(6, true);
  longType[11] = 4;
  QByteArray lyingCount = testing::exifOrientation(6, false);
  // Bytes 8 and 9 are the number of entries, now 65,535, far more than the data holds. With the
  // tag changed too, a search for the orientation runs on and has to stop at the end of the data.
  lyingCount[8] = char(0xff);
  lyingCount[9] = char(0xff);
  lyingCount[10] = 0;  // tag 0x0100 in place of the orientation

  struct Case {
    const char* what;
    QByteArray exif;
    QSize size;
    std::vector<QRgb> pixels;  // row by row
  };
  // For orientation 6 the stored left column, read from the bottom, becomes the top row: e c a,
  // then f d b from the right column. Values 5 to 8 swap width and height; 9 is not an orientation
  // and changes nothing.
  const Case cases[] = {
      {"1", testing::exifOrientation(1, true), {2, 3}, upright},
      {"2 mirrored", testing::exifOrientation(2, true), {2, 3}, {b, a, d, c, f, e}},
      {"3 half turn", testing::exifOrientation(3, false), {2, 3}, {f, e, d, c, b, a}},
      {"4 flipped", testing::exifOrientation(4, true), {2, 3}, {e, f, c, d, a, b}},
      {"5 transposed", testing::exifOrientation(5, false), {3, 2}, {a, c, e, b, d, f}},
      {"6 clockwise", testing::exifOrientation(6, true), {3, 2}, {e, c, a, f, d, b}},
      {"6 little-endian", testing::exifOrientation(6, false), {3, 2}, {e, c, a, f, d, b}},
      {"7 transversed", testing::exifOrientation(7, true), {3, 2}, {f, d, b, e, c, a}},
      {"8 anticlockwise", testing::exifOrientation(8, false), {3, 2}, {b, d, f, a, c, e}},
      {"9 out of range", testing::exifOrientation(9, true), {2, 3}, upright},
      {"cut short", testing::exifOrientation(6, true).left(20), {2, 3}, upright},
      {"directory past the end", farDirectory, {2, 3}, upright},
      {"not a short", longType, {2, 3}, upright},
      {"count past the end", lyingCount, {2, 3}, upright},
      {"not Exif", "XX" + testing::exifOrientation(6, true).mid(2), {2, 3}, upright},
      {"empty", "", {2, 3}, upright},
  };
  for (const Case& row : cases) {
    const std::string path = folder.write("oriented.png", testing::pngWithExif(stored, row.exif));
    const QImage image = decoded(CustomIcon::load(path));
    ASSERT_EQ(image.size(), row.size) << row.what;
    // Converting gives one known pixel format to compare. Images of six pixels are not scaled, so
    // the values must match exactly.
    EXPECT_EQ(testing::argbPixels(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)), row.pixels) << row.what;
  }
  // Turned before fitting: a 1100 by 550 image turned a quarter is fitted to 512 by 1024.
  const std::string wide =
      folder.write("wide.png", testing::pngWithExif(filledImage(1100, 550, a), testing::exifOrientation(8, true)));
  // Turned, the image is 550 by 1100, and fitting the height to 1024 makes the width 550 × 1024 /
  // 1100 = 512.
  EXPECT_EQ(decoded(CustomIcon::load(wide)).size(), QSize(512, 1024));
}

TEST(CustomIcon, AnythingNamedIconGoesToTheComposerRenderer) {
  const testing::TestFolder folder;
  // A PNG named like a document is read as a document: its "icon.json" cannot be read.
  testing::writeFile(folder.file("picture.icon"), pngData(filledImage(8, 8, 0xffff0000)));
  // load calls Composer::render outside its try block, so the FileError keeps its type here, while
  // a PNG that cannot be opened is reported as unreadable.
  EXPECT_THROW(CustomIcon::load(folder.file("picture.icon")), FileError);
  QDir().mkpath(QString::fromStdString(folder.file("Empty.ICON/Assets")));
  EXPECT_THROW(CustomIcon::load(folder.file("Empty.ICON")), FileError);
  QDir().mkpath(QString::fromStdString(folder.file("Doc.icon")));
  testing::writeFile(folder.file("Doc.icon/icon.json"), R"({"groups": []})");
  // lowerExtension ignores the trailing slash; otherwise the last component would be empty and
  // have no extension. A document with no groups still gives the full canvas.
  const QImage image = decoded(CustomIcon::load(folder.file("Doc.icon/")));
  EXPECT_EQ(image.size(), QSize(1024, 1024));
}

}  // namespace
}  // namespace kd
