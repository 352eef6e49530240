/*
 * Checks admission, the choice of artwork and the decoration frame against tables of cases. The
 * builders make plain one-colour records and lay one edit at a time on a copy, so that a row
 * differs from a bare editor just by what it is about. The artwork rows compare whole images with
 * those LocalAppArtwork gives for the same record. The view test records paint calls and their
 * rectangles instead of looking at pixels.
 */
#include "dock/tiles/CustomTileArtwork.h"

#include "artwork/compositor/PngData.h"
#include "dock/tiles/DecoratedTileView.h"
#include "finish/LocalAppArtwork.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kd {
namespace {

QByteArray filled(QColor colour, int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  return pngData(image);
}

// Without edits this record is refused, so a test adds what should get it admitted.
LocalApp editor() {
  return {.id = QUuid::createUuid(),
          .url = QUrl::fromLocalFile("/Applications/Editor.app"),
          .bundleID = "com.example.Editor",
          .original = filled(Qt::blue, 128)};
}
LocalApp withEmblem(LocalApp app) {
  app.style.emblem = filled(Qt::yellow, 32);
  return app;
}
LocalApp withShader(LocalApp app, ShaderEffect effect = ShaderEffect::glass) {
  app.style.iconShader = IconShader{.effect = effect};
  return app;
}
LocalApp withLights(LocalApp app) {
  app.style.dressUp = DressUp{.lights = true};
  return app;
}
// Changes the bundle ID and nothing else: enough to make Spotify a player, while Music also needs
// player options.
LocalApp player(const char* bundleID) {
  LocalApp app = editor();
  app.bundleID = bundleID;
  return app;
}

TEST(CustomTileAdmission, RuleByRule) {
  // Each change starts from an app with an emblem, which would be admitted, so a refusal comes
  // from the change itself. Rows about an unedited app assign a fresh editor() first to take the
  // emblem away again.
  const auto with = [](auto change) {
    LocalApp app = withEmblem(editor());
    change(app);
    return app;
  };
  const struct {
    const char* name;
    LocalApp app;
    bool admitted;
  } cases[] = {
      {"artwork edits", withEmblem(editor()), true},
      {"a shader only", withShader(editor()), true},
      {"decorations only", withLights(editor()), true},
      {"no edits", editor(), false},
      {"inactive decorations are no edits", with([](LocalApp& a) { a = editor(), a.style.dressUp = DressUp{}; }),
       false},
      {"a stored false Chrome spin", with([](LocalApp& a) { a.chromeSpin = false; }), false},
      {"a Chrome spin", with([](LocalApp& a) { a.chromeSpin = true; }), false},
      // Mail's own artwork makes any edit a live finish, and without edits rule 6 fails.
      {"Mail, classic, edited", with([](LocalApp& a) { a.mailActivity = MailOptions{}; }), false},
      {"Mail, classic, unedited", with([](LocalApp& a) { a = editor(), a.mailActivity = MailOptions{}; }), false},
      {"Mail, another envelope", with([](LocalApp& a) { a.mailActivity = MailOptions{.theme = MailTheme::airmail}; }),
       false},
      {"Messages", with([](LocalApp& a) { a.messages = MessagesOptions{}; }), false},
      {"a Finder face", with([](LocalApp& a) { a.finderFace = FinderFace{}; }), false},
      {"a Safari compass", with([](LocalApp& a) { a.safariCompass = SafariCompass{}; }), false},
      {"paused Messages options do not count", with([](LocalApp& a) { a.pausedMessages = MessagesOptions{}; }), true},
      {"Spotify without edits", player("com.spotify.client"), true},
      {"Music without player options is no player", player("com.apple.Music"), false},
      {"Music with player options",
       with([](LocalApp& a) { a = player("com.apple.Music"), a.playback = PlayerOptions{}; }), true},
  };
  for (const auto& c : cases) EXPECT_EQ(admitsCustomTile(c.app), c.admitted) << c.name;
}

QImage solid(QColor colour) {
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

TEST(CustomTileArtwork, TheArtworkTableRowByRow) {
  // The still is null for one bundle ID, so a single renderer serves the rows with a scene and
  // those without.
  Renderers renderers{.shaderStill = [](const LocalApp& app) {
    return app.bundleID == "com.example.NoStill" ? QImage() : solid(Qt::cyan);
  }};
  LocalApp noStill = withShader(editor());
  noStill.bundleID = "com.example.NoStill";
  enum class Is { none, still, composed, base };
  const struct {
    const char* name;
    LocalApp app;
    bool scene;
    double scale;
    Is view, decorationBase;
  } rows[] = {
      {"shader overflowing the icon", withEmblem(withShader(editor(), ShaderEffect::fire)), true, 1.46, Is::still,
       Is::composed},
      {"shader within the icon", withEmblem(withShader(editor())), true, 1, Is::still, Is::still},
      // A scene that cannot be built leaves the artwork edits, or nothing but the base.
      {"shader without a scene", noStill, false, 1, Is::none, Is::base},
      {"shader without a scene, artwork edits", withEmblem(noStill), false, 1, Is::composed, Is::composed},
      {"artwork edits", withEmblem(editor()), false, 1, Is::composed, Is::composed},
      {"decorations only", withLights(editor()), false, 1, Is::none, Is::base},
      {"player with artwork edits and a shader", withShader(withEmblem(player("com.spotify.client"))), false, 1,
       Is::composed, Is::composed},
      {"player without artwork edits", withLights(player("com.spotify.client")), false, 1, Is::none, Is::base},
  };
  for (const auto& row : rows) {
    // Made from the same record and renderers as the choice. The images are separate objects, but
    // QImage compares by content, so equal pixels are enough.
    const LocalAppArtwork artwork(row.app, renderers);
    const auto image = [&](Is is) {
      if (is == Is::still) return solid(Qt::cyan);
      if (is == Is::composed) return artwork.composedIcon();
      if (is == Is::base) return artwork.base();
      return QImage();
    };
    const CustomTileArtwork choice = chooseCustomTileArtwork(row.app, renderers);
    EXPECT_EQ(choice.shaderScene, row.scene) << row.name;
    EXPECT_DOUBLE_EQ(choice.canvasScale, row.scale) << row.name;
    EXPECT_EQ(choice.viewImage, image(row.view)) << row.name;
    EXPECT_EQ(choice.decorationBase, image(row.decorationBase)) << row.name;
    // Decorations and native frames need something to stand on even in the rows where the panel
    // shows nothing.
    EXPECT_FALSE(choice.decorationBase.isNull()) << row.name;
  }
}

TEST(DecoratedTileView, TheDecorationKeepsTheIconsSizeInAnEnlargedCanvas) {
  // At scale 1.46 a side of 146 becomes 100, inset by (146 - 100) / 2 = 23. The last row has an
  // offset origin and unequal sides: 140 by 70 at 1.4 becomes 100 by 50 about the same centre (80,
  // 55), so it starts at (30, 30).
  const struct {
    QRectF bounds;
    double scale;
    QRectF frame;
  } rows[] = {
      {QRectF(0, 0, 100, 100), 1, QRectF(0, 0, 100, 100)},
      {QRectF(0, 0, 146, 146), 1.46, QRectF(23, 23, 100, 100)},
      {QRectF(10, 20, 140, 70), 1.4, QRectF(30, 30, 100, 50)},
  };
  for (const auto& row : rows) {
    const QRectF frame = decorationFrame(row.bounds, row.scale);
    // Scaling by 1 / 1.46 is not exact in floating point, hence the tolerance.
    EXPECT_NEAR(frame.x(), row.frame.x(), 1e-9);
    EXPECT_NEAR(frame.y(), row.frame.y(), 1e-9);
    EXPECT_NEAR(frame.width(), row.frame.width(), 1e-9);
    EXPECT_NEAR(frame.height(), row.frame.height(), 1e-9);
  }

  // The artwork fills the canvas first; the decoration goes over it in its frame.
  struct Recorder final : dock::PanelArtwork {
    // Both recorders append to one log, so the order of its entries is the order of painting.
    std::vector<std::pair<char, QRectF>>* log;
    char name;
    Recorder(std::vector<std::pair<char, QRectF>>* l, char n) : log(l), name(n) {}
    void paint(QPainter&, const QRectF& rect) override { log->emplace_back(name, rect); }
  };
  std::vector<std::pair<char, QRectF>> log;
  Recorder artwork(&log, 'a'), decoration(&log, 'd');
  // With scale 2 the decoration gets 80 / 2 = 40 of the canvas's 80 points, starting at (80 - 40)
  // / 2 = 20.
  DecoratedTileView view(artwork, decoration, 2);
  QImage canvas(80, 80, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&canvas);
  view.paint(painter, QRectF(0, 0, 80, 80));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::pair('a', QRectF(0, 0, 80, 80)));
  EXPECT_EQ(log[1], std::pair('d', QRectF(20, 20, 40, 40)));
}

}  // namespace
}  // namespace kd
