// The Finder's drawn face the whole way from a stored record through the store's export
// to the file.
#include "live/finder/render/FinderFaceArtwork.h"
#include "model/ModelHarness.h"

namespace kd {
namespace {

class ModelFinder : public ModelHarness {};

TEST_F(ModelFinder, AFinderRecordWithADrawnFaceExportsTheFace) {
  const FinderFaceArtwork artwork;
  renderers.live.finderStill = [&artwork](const FinderFace& face, const FinderPose& pose, int side,
                                          const QImage& background) {
    return artwork.still(face, side, pose, background);
  };
  LocalApp finder{.id = QUuid::createUuid(),
                  .url = url(folder.file("System/Library/CoreServices/Finder.app")),
                  .bundleID = "com.apple.finder"};
  finder.finderFace = FinderFace();
  write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(std::vector{finder})));
  const auto model = makeModel();
  standIn.filePanels.answer({folder.file("Finder.png")});
  model->exportLocal(model->localApps().at(0));
  EXPECT_EQ(model->note(), "Saved to " + folder.file("Finder.png"));

  const QImage exported =
      QImage(QString::fromStdString(folder.file("Finder.png"))).convertToFormat(QImage::Format_ARGB32);
  // A drawn face is rendered at 512 pixels.
  ASSERT_EQ(exported.size(), QSize(512, 512));
  EXPECT_EQ(exported.pixelColor(2, 2).alpha(), 0) << "outside the plate";
  // The face's left half is its blue, its right half near white, both in the wash.
  const QColor left = exported.pixelColor(100, 256), right = exported.pixelColor(360, 220);
  EXPECT_LT(left.red(), 40);
  EXPECT_GT(left.blue(), 200);
  EXPECT_GT(right.red(), 200);
  EXPECT_GT(right.green(), 200);
}

}  // namespace
}  // namespace kd
