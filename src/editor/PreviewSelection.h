// Which renderer draws the edited icon at one preview size right now: a live frame of the
// app, a shader, a playing animation or the composed still frame. The first case that
// applies wins; the stage hands the chosen renderer its still frame.
#pragma once

#include "records/LocalApp.h"

#include <optional>

namespace kd {

enum class PreviewCase {
  chromeExample,
  finderFace,
  safariCompass,
  liveFinish,
  shader,
  musicPlayer,
  chromeLive,
  usageChange,
  waterThinking,
  thinkingStrip,
  waterFill,
  still,
};

// What the choice reads of the selection and of the editor's view state.
struct PreviewInputs {
  const LocalApp* localApp = nullptr;  // the selected configured app
  // The app whose live finish the preview uses: the local app, else the profile's assistant app.
  const LocalApp* effectApp = nullptr;
  bool chromeExample = false;  // a Chrome example runs and its end is set
  bool chromeLive = false;     // the store has a live Chrome reading
  bool usageMotion = false;
  bool previewStrip = false;
  bool styleUsesWater = false;
  bool waterScene = false;  // a water preview scene is built
  bool waterKey = false;    // and the style's water key is set
  bool reduceMotion = false;
};

PreviewCase previewCase(const PreviewInputs& in);

// Which frame the live-finish case shows at a tick.
enum class LiveFrame { player, chrome, strip, aiTile, still };
struct LiveFrameInputs {
  bool playerFrame = false;  // the music player's editor has a preview image
  bool chromeFrame = false;  // the live Chrome reading gives an editor frame
  bool previewStrip = false;
  bool localAppSelected = false;
  bool sample = false;       // the example percentage is on
  bool aiTileFrame = false;  // the selected AI tile has a frame for the style
};
LiveFrame liveFrame(const LiveFrameInputs& in);

// Seconds into the Chrome example: the time since it began (it ends 1.5 s after), or a
// fixed pose under Reduce Motion.
double chromeExampleTime(bool reduceMotion, double until, double now);
// The live Chrome preview stands still under Reduce Motion, and while no example runs
// and no page loads.
bool chromeLivePaused(bool reduceMotion, bool exampleRuns, bool loading);
// The thinking strip's cell at `now`: 30 per second from `started`, the middle one under
// Reduce Motion. `count` must be positive.
int stripFrameIndex(bool reduceMotion, double started, double now, int count);
// The still frame is drawn as a display-scaled thumbnail up to 100 points.
bool usesThumbnail(double side);

}  // namespace kd
