// The animated shader finish of an icon: which finish, how strong, and when it moves.
#pragma once

#include "json/JsonFwd.h"
#include "shaders/ShaderEffect.h"
#include "shaders/ShaderMotion.h"

#include <optional>

namespace kd {

struct IconShader {
  ShaderEffect effect = ShaderEffect::gloss;
  // The renderer clamps it to 0…1; 0 or less never animates.
  double strength = 1;
  ShaderMotion motion = ShaderMotion::automatic;

  // Whether the finish can move at all: not still, some strength, and not gloss.
  bool canAnimate() const;
  // Whether the finish should move right now, given the system's settings, the
  // battery state and whether the user is interacting with the icon.
  bool plays(bool reduceMotion, bool lowPower, bool onBattery, bool interacting) const;
  // How much larger than the icon the drawing canvas must be so that the finish can
  // overflow the icon's edge.
  double canvasScale() const;

  bool operator==(const IconShader&) const = default;
};

void encodeJson(JsonWriter& w, const IconShader& v);
void decodeJson(const JsonValue& j, IconShader& v, DecodeContext& context);

// The reader of every optional shader field. The retired finish "Rubber Stamp" reads
// as no shader and raises context.needsRewrite, so that the file's reader
// can rewrite the file without it; any other finish must decode in full.
void decodeJson(const JsonValue& j, std::optional<IconShader>& v, DecodeContext& context);

}  // namespace kd
