/*
 * from() reduces a Style to what can move between apps, and applying() merges that into a copy of
 * another Style. Both go through currentTreatment(), and keepsTargetColors decides whether the
 * merge touches colours at all.
 */
#include "looks/SavedLook.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(SavedLook, (), (id, name, dressUp, shader, treatment, tint, blend, hue, keepsTargetColors))

SavedLook SavedLook::from(std::string name, const Style& style) {
  SavedLook look;
  look.id = QUuid::createUuid();
  look.name = std::move(name);
  look.dressUp = style.dressUp;
  look.shader = style.iconShader;
  if (look.shader) look.shader->motion = ShaderMotion::automatic;
  look.treatment = style.currentTreatment();
  // The flag must be read before the next line rewrites the mode: a replace style ends as original
  // with the flag set, while a plain original style leaves it unset.
  look.keepsTargetColors = look.treatment.mode == ArtworkColorMode::replace;
  if (look.keepsTargetColors) look.treatment.mode = ArtworkColorMode::original;
  look.treatment.replacements.clear();
  if (look.treatment.mode == ArtworkColorMode::tint) {
    look.tint = style.artworkTint;
    look.blend = style.artworkBlend;
    look.hue = style.hue;
  }
  return look;
}

Style SavedLook::applying(const Style& target) const {
  Style result = target;
  // The target keeps its own colour replacements in every case.
  ArtworkTreatment next = target.currentTreatment();
  if (!keepsTargetColors) {
    next.mode = treatment.mode;
    next.dark = treatment.dark;
    next.light = treatment.light;
    if (next.mode == ArtworkColorMode::tint) {
      // Assigned even when empty, so a tint look without a hue clears the target's.
      result.artworkTint = tint;
      result.artworkBlend = blend;
      result.hue = hue;
    }
  }
  if (dressUp) result.dressUp = dressUp;
  result.iconShader = shader;
  result.setCurrentTreatment(next);
  return result;
}

void encodeJson(JsonWriter& w, const SavedLook& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, SavedLook& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
