// Previews the editor's stage plays from other rooms: the Mail envelope drawn from the
// bundled artwork for the scene the stage plays and the Messages presenter's bubble, each
// with the app's finish laid over it when it needs one, and the water fill of a
// water-styled look.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "artwork/compositor/StyleArtwork.h"
#include "editor/PreviewRenderers.h"

#include <QPointF>

#include <functional>

namespace kd {

class MessagesActivity;

// Fills the Mail and Messages renderers of `stage`; `renderers` and `messages` must outlive it.
void addLiveAppPreviews(PreviewRenderers& stage, const Renderers& renderers, MessagesActivity& messages);
// Fills the shader renderer of `stage`: a finish that moves runs as on the Dock tile, engaged
// by `pointer` (global, y down) over the largest preview; one that stands still shows the
// finished icon's own shader still, so that the stage shows what the Dock, the sidebar and
// the export show. `renderers` must outlive it. Returns what ends the running finish, for a
// stage that closes; the next frame starts one again.
std::function<void()> addStageFinish(PreviewRenderers& stage, const Renderers& renderers,
                                     std::function<QPointF()> pointer);
// Fills the water-fill renderer of `stage`: one scene per look, made again when the look
// changes, its surface easing towards `roll` (not finite: level) when the look follows it.
void addWaterPreview(PreviewRenderers& stage, ProductIcon productIcon, std::function<double()> roll);

}  // namespace kd
