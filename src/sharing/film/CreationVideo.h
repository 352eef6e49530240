// Writes a share card's three-second clip as an H.264 MP4 film: 72 frames at 24 per
// second, pictures asked of the caller one at a time on the main thread.
#pragma once

#include "sharing/film/CreationExportError.h"

#include <QImage>
#include <QSizeF>

#include <exception>
#include <functional>
#include <string>

namespace kd::sharing {

// The picture at `time` seconds into the clip; may throw, and that error ends the film.
using CreationFrame = std::function<QImage(double time)>;
// The fraction of frames written, after every frame: 1/72 … exactly 1.
using CreationProgress = std::function<void(double fraction)>;
// Called once when the writing ended: no error when the film at the path is complete.
using CreationFinished = std::function<void(std::exception_ptr error)>;

// The film's fixed figures.
inline constexpr int creationFrameCount = 72;
inline constexpr int creationFramesPerSecond = 24;

// The average bit rate of a film of `size` pixels: width × height × 8, both truncated.
long long creationBitRate(QSizeF size);

// Starts writing the film to `path` and returns at once; each frame is requested on its
// own turn of the main thread's event loop, so the interface stays responsive, and no
// callback runs before this returns. `size` is truncated to whole pixels and must be
// even (4:2:0 halves both sides). The picture is stretched over the whole frame.
// `cancel` is checked before each frame. Failures: an output file that cannot be opened
// gives a FileError; a picture that cannot be drawn, CreationExportError::render; any
// encoder or muxer failure, CreationExportError::encode; the frame callback's own error
// passes unchanged; cancellation gives CreationCancelled. A failed film has no trailer,
// so no player takes it; removing the file is the caller's. `encoderThreads` 0 lets the
// encoder choose.
void writeCreationVideo(const std::string& path, QSizeF size, CreationFrame frame, CreationProgress progress,
                        CreationCancellation cancel, CreationFinished finished, int encoderThreads = 0);

}  // namespace kd::sharing
