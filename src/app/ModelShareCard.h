// The store as the collection share card reads it: every AI profile and every configured
// app, each with its base artwork, the profiles with their valid readings.
#pragma once

#include "artwork/compositor/Renderers.h"
#include "sharing/ShareCardEditor.h"

namespace kd {

class Model;

// Both must outlive the source.
sharing::CollectionSource modelCollection(const Model& model, const Renderers& renderers);

}  // namespace kd
