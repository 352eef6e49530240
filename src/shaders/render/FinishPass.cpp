/*
 * Draws a range of rows of a finish. The fields come from the frame's cache or are made for the
 * call, a `Pass` is built over them, and the finish's row function then fills each row before the
 * tufts go on top.
 */
#include "shaders/render/FinishPass.h"

#include "artwork/compositor/PixelRows.h"

namespace kd {

namespace finish {

Pass passFor(const FinishFrame& frame, int width, int height, const FinishFields& fields) {
  // At scale 1.5 a 300 pixel wide target shows the icon 200 pixels across, so the level is picked
  // for 200 and `pixel` is 1/200.
  const float scale = std::max(frame.canvasScale, 0.01f);
  const Finish& finish = finishFor(index(frame.effect));
  Pass pass{frame,       frame.input->levelFor(float(width) / scale), scale / float(width), float(height), fields,
            finish.reach};
  if (finish.frame) finish.frame(frame, pass.shared);
  return pass;
}

}  // namespace finish

void renderFinishRows(QImage& target, const FinishFrame& frame, int first, int end) {
  Q_ASSERT(isPremultipliedArgb(target));
  Q_ASSERT(frame.input && frame.reverse && frame.material);
  Q_ASSERT(0 <= first && first <= end && end <= target.height());
  const int width = target.width(), height = target.height();
  // Held until the function returns, because `pass` keeps only a reference to the fields.
  const std::shared_ptr<const FinishFields> fields =
      frame.fields ? frame.fields->fieldsFor(frame, width, height) : makeFinishFields(frame, width, height);
  const finish::Pass pass = finish::passFor(frame, width, height, *fields);
  const finish::Finish& finish = finish::finishFor(index(frame.effect));
  const float strength = finish::clamp01(frame.strength);
  for (int y = first; y < end; ++y) finish.row(pass, y, argbRow(target, y), strength);
  if (frame.tufts && strength > 0) finish::drawTufts(target, pass, first, end);
}

}  // namespace kd
