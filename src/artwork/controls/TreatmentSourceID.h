// The identity of the artwork a colour-treatment panel works from. The inspector makes
// the panel anew whenever this (or anything else it adds to the panel's identity)
// changes, so the panel reads its source artwork again and rebuilds its palette.
#pragma once

#include "records/ArtworkSource.h"

#include <QByteArray>
#include <QUuid>

#include <cstddef>
#include <optional>

namespace kd {

struct TreatmentSourceID {
  std::optional<QUuid> app;  // the edited app record or AI profile
  ArtworkSource source = ArtworkSource::original;
  std::optional<QByteArray> artwork;    // the style's custom artwork
  std::optional<QByteArray> character;  // the encoded Finder face shown instead of artwork

  bool operator==(const TreatmentSourceID&) const = default;
};

std::size_t qHash(const TreatmentSourceID& v, std::size_t seed = 0);

}  // namespace kd
