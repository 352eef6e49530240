// One instant of the Finder face: where the eyes look, how far they are shut, how the
// features are lifted, tilted and bobbed, and whether the face concentrates. A pose is
// a pure function of the face's motion switches, the icon's frame, the pointer, a time
// and whether the Finder copies, so every view computes the same pose for one instant.
#pragma once

#include <QPointF>
#include <QRectF>

namespace kd {

struct FinderFace;

struct FinderPose {
  double x = 0;       // horizontal gaze, about -1…1; positive looks right
  double y = 0;       // vertical gaze, about -1…1; positive looks down
  double closed = 0;  // 0 open … 1 shut, both eyes
  double lift = 0;    // grid units the eyes rise; deepens the smile
  double tilt = 0;    // radians about the grid centre
  double bob = 0;     // grid units the eyes and mouth move down
  double wink = 0;    // 0…1, the right-hand eye only
  bool concentrating = false;

  bool operator==(const FinderPose&) const = default;
};

// What a live pose reads of the desktop at that instant.
struct FinderPoseInputs {
  // The pointer and the icon's frame in screen points, origin at the bottom left of the
  // primary screen, y up.
  QPointF pointer;
  bool reduceMotion = false;
};

// The pose of `face` on an icon at `frame` at `time` seconds of a continuous clock.
FinderPose livePose(const FinderFace& face, const QRectF& frame, double time, bool copying,
                    const FinderPoseInputs& inputs);
// The hello animation `time` seconds after it began; still after 2.8 s.
FinderPose greetingPose(const FinderFace& face, double time, bool reduceMotion);

}  // namespace kd
