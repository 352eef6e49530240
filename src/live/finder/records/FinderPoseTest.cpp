/*
 * Pins down the face's motion as tables of instants and the pose expected at each, for `livePose`
 * and `greetingPose`. A face built from motion switches alone goes in with a time, and the
 * returned pose is compared field by field under the row's name. Time is an argument, so no test
 * waits or reads a clock.
 */
#include "live/finder/records/FinderPose.h"

#include "live/finder/records/FinderFace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kd {
namespace {

// The gaze, lid and lift numbers come out of easing arithmetic, so they may differ by 0.001;
// `concentrating` is a switch and must match exactly.
void expectPose(const FinderPose& actual, const FinderPose& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.closed, expected.closed, 1e-3) << what;
  EXPECT_NEAR(actual.lift, expected.lift, 1e-3) << what;
  EXPECT_NEAR(actual.tilt, expected.tilt, 1e-3) << what;
  EXPECT_NEAR(actual.bob, expected.bob, 1e-3) << what;
  EXPECT_NEAR(actual.wink, expected.wink, 1e-3) << what;
  EXPECT_EQ(actual.concentrating, expected.concentrating) << what;
}

// Leaves the other fields of the face at their defaults, which the copying rows rely on: they
// expect the default face to react to a copy.
FinderFace still(bool blinks, bool idles, bool follows = false) {
  FinderFace face;
  face.blinks = blinks;
  face.idles = idles;
  face.followsPointer = follows;
  return face;
}

// A 64-point icon whose centre is at (100, 100) in bottom-left screen space.
const QRectF kIcon(68, 68, 64, 64);
const FinderPose kConcentrating{.x = -0.24, .y = 0.48, .concentrating = true};

// The pointer rows work from the icon's centre at (100, 100). A pointer at x 1100 is 1000 points
// away and gives 1000 / (1000 + 35), so the gaze nears 1 without reaching it. A pointer at y 0
// lies 100 points below and gives +100 / 135, because screen y grows upward while the pose's y
// grows downward.
TEST(FinderPose, LivePoseAtNamedInstants) {
  const struct {
    const char* name;
    FinderFace face;
    QRectF frame;
    double time;
    bool copying;
    FinderPoseInputs inputs;
    // Fields a row does not name stay 0, so a row also checks that no other motion leaks in.
    FinderPose expected;
  } cases[] = {
      {"blink shut", still(true, false), kIcon, 2.1, false, {}, {.closed = 1}},
      {"blink open again", still(true, false), kIcon, 2.25, false, {}, {}},
      {"blink a cycle later", still(true, false), kIcon, 2.1 + 13.7, false, {}, {.closed = 1}},
      {"double blink, first", still(true, false), kIcon, 6.9, false, {}, {.closed = 1}},
      {"double blink, second", still(true, false), kIcon, 7.24, false, {}, {.closed = 1}},
      {"half way into a blink", still(true, false), kIcon, 12.2 - 0.065, false, {}, {.closed = 0.5}},
      {"blinks off", still(false, false), kIcon, 2.1, false, {}, {}},
      {"the left glance with its wink",
       still(true, true),
       kIcon,
       23,
       false,
       {},
       {.x = -0.35, .lift = 1.5, .tilt = 0.08, .wink = 1}},
      {"the left glance without blinks",
       still(false, true),
       kIcon,
       23,
       false,
       {},
       {.x = -0.35, .lift = 1.5, .tilt = 0.08}},
      {"the first hop", still(false, true), kIcon, 13, false, {}, {.bob = 2.6}},
      {"the glance up and right", still(false, true), kIcon, 5 + 36, false, {}, {.x = 0.6, .y = -0.4, .tilt = -0.1}},
      {"pointer far right",
       still(false, false, true),
       kIcon,
       0,
       false,
       {.pointer = {1100, 100}},
       {.x = 1000.0 / 1035.0}},
      {"pointer below", still(false, false, true), kIcon, 0, false, {.pointer = {100, 0}}, {.y = 100.0 / 135.0}},
      {"pointer at the centre", still(false, false, true), kIcon, 0, false, {.pointer = {100, 100}}, {}},
      {"an empty frame keeps blinks and idles",
       still(true, true, true),
       QRectF(),
       23,
       false,
       {.pointer = {1100, 100}},
       {.x = -0.35, .lift = 1.5, .tilt = 0.08, .wink = 1}},
      {"Reduce Motion", still(true, true, true), kIcon, 23, false, {.pointer = {1100, 100}, .reduceMotion = true}, {}},
      {"copying", still(true, true, true), kIcon, 23, true, {.pointer = {1100, 100}}, kConcentrating},
      {"copying under Reduce Motion", still(true, true, true), kIcon, 23, true, {.reduceMotion = true}, kConcentrating},
  };
  for (const auto& c : cases) {
    expectPose(livePose(c.face, c.frame, c.time, c.copying, c.inputs), c.expected, c.name);
  }
}

// Both calls use 2.1 s, when a blinking face is fully shut. The first must show that blink
// although a copy runs; the second must show open, concentrating eyes, so concentration replaces
// the blink and is not added to it.
TEST(FinderPose, FacesThatIgnoreCopiesKeepTheirLivePose) {
  FinderFace face = still(true, false);
  face.reactsToCopy = false;
  expectPose(livePose(face, kIcon, 2.1, true, {}), {.closed = 1}, "reactsToCopy false");
  face.reactsToCopy = true;
  expectPose(livePose(face, kIcon, 2.1, true, {}), kConcentrating, "reactsToCopy true");
}

// The blink hangs on `blinks`, the glance on `idles`. In the hop row one fading factor of about
// 0.0507 scales the whole peak: 0.55 gives x 0.0279, 2.2 gives lift 0.1116 and 0.11 gives tilt
// 0.0056, while the bob runs on its own.
TEST(FinderPose, Greeting) {
  const struct {
    const char* name;
    FinderFace face;
    double time;
    bool reduceMotion;
    FinderPose expected;
  } cases[] = {
      {"start", still(true, true), 0, false, {}},
      {"the blink", still(true, false), 0.65, false, {.closed = 1}},
      {"the blink, blinks off", still(false, false), 0.65, false, {}},
      {"the peak", still(true, true), 1.5, false, {.x = 0.55, .lift = 2.2, .tilt = 0.11}},
      {"the peak, idles off", still(true, false), 1.5, false, {}},
      {"the hop, the glance nearly over",
       still(true, true),
       2.45,
       false,
       {.x = 0.027893, .lift = 0.11157, .tilt = 0.005579, .bob = 1.8}},
      {"after it", still(true, true), 2.8, false, {}},
      {"long after", still(true, true), 40, false, {}},
      {"Reduce Motion", still(true, true), 1.5, true, {}},
  };
  for (const auto& c : cases) expectPose(greetingPose(c.face, c.time, c.reduceMotion), c.expected, c.name);
}

}  // namespace
}  // namespace kd
