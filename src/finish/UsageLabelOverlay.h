// The usage labels laid over a tile frame that was rendered without them (an animation
// frame, a thinking-strip cell), so that labels shown on hover or past a threshold come and
// go without rendering the animation again. Labels revealed by hovering fade in over
// 0.12 seconds, cross-fading from the labels that show regardless. One overlay serves one
// tile surface; it keeps the label layers it rendered until the inputs change.
#pragma once

#include "artwork/compositor/WeeklyCountdown.h"
#include "records/Style.h"

#include <QDateTime>
#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kd {

class UsageLabelOverlay {
 public:
  static constexpr double fadeSeconds = 0.12;

  // Whether the user asked the system to reduce motion; none: never.
  explicit UsageLabelOverlay(std::function<bool()> reducesMotion = {});
  UsageLabelOverlay(const UsageLabelOverlay&) = delete;
  UsageLabelOverlay& operator=(const UsageLabelOverlay&) = delete;

  // `frame` with the labels visible now composited at side × side pixels (measuring what
  // the frame measures); the frame itself when no label shows. `base` is the icon's base
  // artwork (the label plates' tile mask), `deadline` the reset the visibility rules test,
  // `countdown` the countdown drawn.
  QImage render(const QImage& frame, const QImage& base, const Style& style, std::optional<double> used,
                const std::optional<QDateTime>& deadline, const std::optional<WeeklyCountdown>& countdown,
                bool interacting, int side, const QDateTime& now = QDateTime::currentDateTime());

  // `frame` with `overlay` added at full opacity at side × side pixels; null when the side
  // or the frame is empty.
  static QImage composite(const QImage& frame, const QImage& overlay, int side);

  // The label sets of the last composite, shown + 4 × base (bit 0 the percentage, bit 1
  // the countdown; base: the labels that show without interaction), and its fade opacity;
  // −1 before the first.
  int lastKey() const { return lastKey_; }
  double lastOpacity() const { return lastOpacity_; }

 private:
  struct State {
    Style style;
    std::optional<double> used;
    std::optional<WeeklyCountdown> countdown;
    int side = 0;
    bool operator==(const State&) const = default;
  };
  struct Layer {
    QImage image;
    double opacity = 1;
  };

  static QImage composite(const QImage& frame, const std::vector<Layer>& layers, int side);
  // The plates and texts of the label set alone on a transparent canvas, rendered once per state.
  const QImage& layer(int labels, const QImage& base);

  std::function<bool()> reducesMotion_;
  std::optional<State> state_;
  std::map<int, QImage> overlays_;
  QImage lastInput_;
  int lastKey_ = -1;
  double lastOpacity_ = -1;
  std::optional<QDateTime> hoverStart_;
  QImage lastComposite_;
};

}  // namespace kd
