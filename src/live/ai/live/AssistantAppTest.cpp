/*
 * Checks which icon a product shows, that the PNG originals are read once, and that a profile's
 * record carries the right application, identifier, icon and style. The disk tests write small
 * bundles into a temporary folder, which SystemPlaces::inside maps to the system and home
 * locations, so applications installed on the machine play no part. Icons are flat colours, and
 * one sampled pixel tells which source was used.
 */
#include "live/ai/live/AssistantApp.h"

#include "live/ai/live/ProductInstallation.h"
#include "live/ai/testing/AppBundleFiles.h"
#include "platform/desktop/LinuxInstalledApps.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageWriter>

#include <utility>
#include <vector>

namespace kd {
namespace {

// A 32-pixel square of one colour in an image file format.
QByteArray encoded(QColor color, const char* format) {
  // The icon is written in memory. The writer needs a Qt plugin for `format`; without one the
  // expectation fails with the writer's own message instead of a puzzling colour mismatch later.
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  EXPECT_TRUE(writer.write(image)) << format << ": " << writer.errorString().toStdString();
  return bytes;
}

using Resources = testing::BundleResources;
using testing::writeBundle;

// The test icons have one flat colour, so the middle pixel keeps it when a 32-pixel source is
// brought to 1024 pixels.
QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// A point of the placeholder's tile above its text.
QColor tile(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() * 40 / 256); }

TEST(ProductBase, AnInstalledProductShowsItsOwnIcon) {
  const std::string iconFile = "<key>CFBundleIconFile</key><string>AppIcon</string>";
  const QByteArray red = encoded(Qt::red, "icns");
  struct Case {
    const char* name;
    Product product;
    std::string bundle;
    std::string entries;
    Resources resources;
    QColor expected;
  };
  // Competing icons in one bundle have different colours, so the expected colour names the winner.
  // In the first case blue would mean that "electron" was tried before the bundle's icon file. In
  // the last, "AppIcon.png" is reduced to "AppIcon" and looked up as AppIcon.icns, which is
  // absent; electron.icns exists but does not decode, so only the icon from `apps.icon` is left,
  // and that is yellow.
  const Case cases[] = {
      {"the bundle's icon file",
       Product::claude,
       "Applications/Claude.app",
       iconFile,
       {{"AppIcon.icns", red}, {"electron.icns", encoded(Qt::blue, "icns")}},
       Qt::red},
      {"an icon file named with its extension",
       Product::claude,
       "Applications/Claude.app",
       "<key>CFBundleIconFile</key><string>AppIcon.icns</string>",
       {{"AppIcon.icns", red}},
       Qt::red},
      {"ChatGPT's own icon first",
       Product::chat,
       "Applications/ChatGPT.app",
       "<key>CFBundleDisplayName</key><string>ChatGPT</string>" + iconFile,
       {{"icon-chatgpt.icns", encoded(Qt::green, "icns")}, {"AppIcon.icns", red}},
       Qt::green},
      {"ChatGPT's icon only under that name",
       Product::chat,
       "Applications/Codex.app",
       iconFile,
       {{"icon-chatgpt.icns", encoded(Qt::green, "icns")}, {"AppIcon.icns", red}},
       Qt::red},
      {"the Electron icon after a missing icon file",
       Product::cursor,
       "Applications/Cursor.app",
       "<key>CFBundleIconFile</key><string>Missing</string>",
       {{"electron.icns", encoded(Qt::blue, "icns")}},
       Qt::blue},
      {"the icon the system shows when no ICNS resource reads",
       Product::cursor,
       "Applications/Cursor.app",
       "<key>CFBundleIconFile</key><string>AppIcon.png</string>",
       {{"AppIcon.png", encoded(Qt::yellow, "png")}, {"electron.icns", "not an image"}},
       Qt::yellow},
  };
  // Each case gets its own folder, so a bundle written for one case cannot be found by the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestFolder folder;
    const auto places = platform::SystemPlaces::inside(folder.path());
    const platform::LinuxInstalledApps apps(places);
    writeBundle(folder, c.bundle, nativeIdentifier(c.product), c.entries, c.resources);
    const QImage icon = productBase(c.product, apps, places);
    EXPECT_EQ(icon.size(), QSize(kProductIconSide, kProductIconSide));
    // The centre also tells an icon from the placeholder, whose tile is grey or orange.
    EXPECT_EQ(centre(icon), c.expected);
  }
}

TEST(ProductBase, WithoutTheApplicationAPlaceholderIsDrawn) {
  testing::TestFolder folder;
  const auto places = platform::SystemPlaces::inside(folder.path());
  const platform::LinuxInstalledApps apps(places);
  // A bundle with another identifier where the product would be is not the product.
  writeBundle(folder, "Applications/Claude.app", "com.example.other", "",
              {{"electron.icns", encoded(Qt::blue, "icns")}});
  // These are the tile colours of productPlaceholder. Claude must come out orange: blue would mean
  // that the bundle above was accepted for its file name although its identifier differs.
  const std::pair<Product, QColor> cases[] = {{Product::chat, QColor(85, 85, 85)},
                                              {Product::claude, QColor(255, 149, 0)},
                                              {Product::cursor, QColor(255, 149, 0)}};
  for (const auto& [product, colour] : cases) {
    SCOPED_TRACE(rawValue(product));
    const QImage icon = productBase(product, apps, places);
    EXPECT_EQ(icon.size(), QSize(kProductIconSide, kProductIconSide));
    // On a 1024-pixel icon the sample is at (512, 160), which is unit 40 of 256: below the tile's
    // top edge at 25 and above the text centred on 128.
    EXPECT_EQ(tile(icon), colour);
    // The tile starts 25 units in, at pixel 100, so the corner stays as transparent as the image
    // was filled.
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "outside the tile";
    EXPECT_EQ(icon, productPlaceholder(product));
  }
  // The raw value is written across the middle in white.
  const QImage claude = productPlaceholder(Product::claude);
  // Scans the middle row, which crosses the text, and stops at the first pure white pixel. One is
  // enough, since smoothed letter edges are blends of white and the tile colour.
  bool white = false;
  for (int x = 0; x < claude.width() && !white; ++x) white = claude.pixelColor(x, claude.height() / 2) == Qt::white;
  EXPECT_TRUE(white);
}

// The reader counts its calls and takes the chat colour from a variable, so the test can tell a
// kept icon from one that was read again.
TEST(ProductOriginals, AreReadOnceForEveryProductAndKept) {
  int reads = 0;
  QColor shown = Qt::red;
  const ProductOriginals originals([&](Product product) {
    ++reads;
    // A null image stands for a product without an icon. The call is still counted, as the product
    // is asked for like the others.
    if (product == Product::cursor) return QImage();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(product == Product::chat ? shown : Qt::green);
    return image;
  });
  EXPECT_EQ(reads, 0) << "nothing is read before first use";
  const QByteArray chat = originals[Product::chat];
  // Asking for chat alone has already read all three products.
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(QImage::fromData(chat, "PNG").pixelColor(4, 4), QColor(Qt::red));
  EXPECT_EQ(QImage::fromData(originals[Product::claude], "PNG").pixelColor(4, 4), QColor(Qt::green));
  EXPECT_TRUE(originals[Product::cursor].isEmpty()) << "no icon, no data";
  // An icon that changes later, as when the application is installed, is not read again.
  shown = Qt::blue;
  // Bytes equal to the first answer are still the red icon; a second read would have encoded blue
  // and raised the count to 6.
  EXPECT_EQ(originals[Product::chat], chat);
  EXPECT_EQ(reads, 3);
}

TEST(AssistantApp, StandsForTheProfileWithItsProductsOriginal) {
  testing::TestFolder folder;
  const auto places = platform::SystemPlaces::inside(folder.path());
  const platform::LinuxInstalledApps apps(places);
  const std::string claude = writeBundle(folder, "Applications/Claude.app", nativeIdentifier(Product::claude), "");
  const ProductOriginals originals([](Product product) {
    QImage image(4, 4, QImage::Format_ARGB32);
    // The red channel depends on the product, so a record given another product's original does
    // not compare equal.
    image.fill(QColor(static_cast<int>(product) * 100, 0, 0));
    return image;
  });
  Style style;
  style.hue = 42;
  // This path is not in the test folder and need not exist: the address of a copy is taken from
  // the profile without looking at the disk.
  const QUrl copyApp = QUrl::fromLocalFile("/Users/ada/Applications/Claude Work.app");
  struct Case {
    const char* name;
    LiveProfile profile;
    QUrl url;
    std::string bundleID;
  };
  // Claude is the only product on disk. Chat therefore gets the fallback path built from its raw
  // value, "ChatGPT.app", while its identifier is still the product's own. The last profile is a
  // Claude profile too, yet its copy's address and identifier must win over the installed
  // Claude.app.
  const Case cases[] = {
      {"an installed product",
       {.id = QUuid::createUuid(), .product = Product::claude, .name = "Claude", .style = style},
       QUrl::fromLocalFile(QString::fromStdString(claude)),
       "com.anthropic.claudefordesktop"},
      {"a product that is not installed",
       {.id = QUuid::createUuid(), .product = Product::chat, .name = "ChatGPT", .style = style},
       QUrl::fromLocalFile(QString::fromStdString(folder.file("Applications/ChatGPT.app"))),
       "com.openai.codex"},
      {"a separate Claude copy",
       {.id = QUuid::createUuid(),
        .product = Product::claude,
        .name = "Work",
        .style = style,
        .claudeProfile = ClaudeProfileTarget{copyApp, "com.driftcove.claudeinstance.work", std::nullopt}},
       copyApp,
       "com.driftcove.claudeinstance.work"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fields not assigned below keep LocalApp's defaults, and the record is compared with those as
    // well.
    LocalApp expected;
    expected.id = c.profile.id;
    expected.url = c.url;
    expected.bundleID = c.bundleID;
    expected.original = originals[c.profile.product];
    expected.style = style;
    const LocalApp app = assistantApp(c.profile, apps, places, originals);
    EXPECT_EQ(app, expected);
    // Without this check, two empty originals would compare equal and hide a missing icon.
    EXPECT_FALSE(app.original.isEmpty());
  }
}

}  // namespace
}  // namespace kd
