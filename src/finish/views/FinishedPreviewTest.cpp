/*
 * Checks the geometry of centredSquare alone, then a whole FinishedPreview drawn into an image
 * without being shown.
 */
#include "finish/views/FinishedPreview.h"

#include "artwork/compositor/TestPixels.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

using testing::filledImage;

TEST(FinishedPreview, TheImageFillsTheLargestCentredSquare) {
  // For 60 × 120 at (10, 20) the side is 60 and the centre (40, 80), so the square starts at (10,
  // 50).
  const struct {
    QRectF bounds, square;
  } cases[] = {
      {{0, 0, 100, 100}, {0, 0, 100, 100}},
      {{0, 0, 200, 100}, {50, 0, 100, 100}},
      {{10, 20, 60, 120}, {10, 50, 60, 60}},
      {{0, 0, 0, 50}, {0, 25, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(centredSquare(c.bounds), c.square) << c.bounds.width() << "×" << c.bounds.height();
}

TEST(FinishedPreview, FramesAreFinishedAsEditorPreviewsAndDrawnCentred) {
  LocalApp app;
  app.original = pngData(filledImage(8, 8, 0xff0000ff));
  app.mailActivity = MailOptions{};
  app.style.customIcon = pngData(filledImage(64, 64, 0xff10e030));
  app.style.emblem = pngData(filledImage(16, 16, 0xffff0000));
  FinishedPreview preview;
  preview.resize(200, 100);
  preview.setFrame(filledImage(64, 64, 0xffffffff), app);
  // Not on screen: the zero area, so the smallest side the preview accepts.
  EXPECT_EQ(preview.image().size(), QSize(256, 256));

  QImage drawn(200, 100, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  // DrawChildren alone leaves out the window background, so pixels that paintEvent does not touch
  // stay transparent.
  preview.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  // In a 200 × 100 widget the square spans x from 50 to 150. The green is that of customIcon, not
  // the white of the frame passed in.
  EXPECT_EQ(drawn.pixel(100, 40), 0xff10e030u);
  EXPECT_EQ(drawn.pixel(20, 50), 0u) << "beside the square";
}

}  // namespace
}  // namespace kd
