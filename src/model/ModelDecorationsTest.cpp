// Decorations the whole way from a stored style through the store's export to the file.
#include "artwork/compositor/PngData.h"
#include "artwork/compositor/TestPixels.h"
#include "decorations/render/DressUpRenderers.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

// Exports the same blue app icon twice, without and with eyes, and compares single pixels of the
// two PNG files. The plain export shows that the sampled spot is blue until the eyes are drawn
// over it.
class ModelDecorations : public ModelHarness {};

TEST_F(ModelDecorations, AnAppWhoseStyleTurnsEyesOnExportsThemInItsPNG) {
  renderers.decorationStill = dressUpStill();
  LocalApp app{.id = QUuid::createUuid(),
               .url = url(folder.file("Applications/Eyes.app")),
               .bundleID = "com.example.Eyes",
               .original = pngData(testing::filledImage(1024, 1024, 0xff0000ff))};
  // `app` is captured by reference, so the second call writes the style changed in between. Each
  // call makes a new model, since the store reads the list when it is made.
  const auto exported = [&](const char* name) {
    write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{app})));
    const auto model = makeModel();
    // The answer must be waiting before exportLocal asks for a path.
    standIn.filePanels.answer({folder.file(name)});
    model->exportLocal(model->localApps().at(0));
    EXPECT_EQ(model->note(), "Saved to " + folder.file(name));
    return QImage(QString::fromStdString(folder.file(name))).convertToFormat(QImage::Format_ARGB32);
  };
  const QImage plain = exported("Plain.png");
  DressUp eyes;
  eyes.eyes = true;
  app.style.dressUp = eyes;
  const QImage decorated = exported("Eyes.png");
  ASSERT_EQ(decorated.size(), QSize(1024, 1024));
  // Takes x and y as percentages with y counted from the bottom. On a 1024 pixel image, (59.5, 60)
  // is column 609 and row 409 from the top.
  const auto at = [](const QImage& image, double x, double y) {
    return image.pixelColor(int(x / 100 * image.width()), int((100 - y) / 100 * image.height()));
  };
  // The right eye: its white above the pupil, the pupil at the eye's centre.
  EXPECT_EQ(at(plain, 59.5, 60), QColor(Qt::blue));
  EXPECT_GT(at(decorated, 59.5, 60).red(), 200);
  EXPECT_GT(at(decorated, 59.5, 60).green(), 200);
  EXPECT_LT(at(decorated, 59.5, 54.3).lightness(), 60);
}

}  // namespace
}  // namespace kd
