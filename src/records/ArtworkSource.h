// Which base artwork a style shows. The raw value is the source picker's label.
#pragma once

#include "json/EnumCases.h"

#include <span>

namespace kd {

enum class ArtworkSource { original, custom };
constexpr EnumCase<ArtworkSource> kArtworkSourceCases[] = {
    {ArtworkSource::original, "Original Artwork"},
    {ArtworkSource::custom, "Custom Artwork"},
};
constexpr std::span<const EnumCase<ArtworkSource>> enumCases(ArtworkSource) { return kArtworkSourceCases; }

}  // namespace kd
