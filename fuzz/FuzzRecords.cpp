// Feeds arbitrary bytes to the readers of the data files. Each reader decodes the
// bytes; what decodes must encode again and decode to an equal value, and encoding
// that value once more must give the same text.
#include "artwork/records/ArtworkTreatment.h"
#include "artwork/records/Paints.h"
#include "json/JsonFile.h"
#include "live/ai/records/LiveProfile.h"
#include "live/finder/characters/FinderCharacter.h"
#include "looks/LookBatch.h"
#include "records/LocalApp.h"
#include "records/Style.h"
#include "shaders/IconShader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace kd {
namespace {

template <class T>
void roundTrip(std::string_view bytes) {
  T value;
  try {
    value = decodeJsonText<T>(bytes);
  } catch (const JsonError&) {
    return;
  }
  std::string text;
  try {
    text = encodeJsonText(value);
  } catch (const JsonError&) {
    return;  // a number the parser took in but JSON cannot hold (1e999)
  }
  const T again = decodeJsonText<T>(text);
  if (!(again == value) || encodeJsonText(again) != text) std::abort();
}

// One row per file reader; add new record types here.
using Reader = void (*)(std::string_view);
constexpr Reader kReaders[] = {
    roundTrip<std::vector<Style>>,
    roundTrip<Style>,
    roundTrip<IconShader>,
    roundTrip<ArtworkTreatment>,
    roundTrip<BadgeBackground>,
    roundTrip<AnimationTint>,
    roundTrip<std::vector<LocalApp>>,
    roundTrip<std::vector<LiveProfile>>,
    roundTrip<std::vector<FinderCharacter>>,
    roundTrip<std::vector<SavedLook>>,
    roundTrip<LookBatch>,
};

}  // namespace
}  // namespace kd

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (kd::Reader reader : kd::kReaders) reader(bytes);
  return 0;
}
