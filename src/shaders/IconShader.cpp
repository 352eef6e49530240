/*
 * Decides when an icon's finish may move and how much canvas it needs, and converts it to and from
 * JSON, where the optional reader looks for the retired finish before it hands over to the plain
 * one.
 */
#include "shaders/IconShader.h"

#include "json/JsonCodec.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(IconShader, (), (effect, strength, motion))

namespace {

constexpr std::string_view kRetiredEffect = "Rubber Stamp";

}  // namespace

bool IconShader::canAnimate() const {
  return motion != ShaderMotion::still && strength > 0 && effect != ShaderEffect::gloss;
}

bool IconShader::plays(bool reduceMotion, bool lowPower, bool onBattery, bool interacting) const {
  // Written as !(strength > 0) so that NaN, which fails every comparison, also counts as no
  // strength.
  if (effect == ShaderEffect::gloss || reduceMotion || !(strength > 0)) return false;
  switch (motion) {
    case ShaderMotion::automatic:
      // Interaction outweighs running on battery, but low power stops the finish either way.
      return (interacting || !onBattery) && !lowPower;
    case ShaderMotion::interaction:
      return interacting;
    case ShaderMotion::always:
      return true;
    case ShaderMotion::still:
      break;
  }
  return false;
}

double IconShader::canvasScale() const {
  if (!(strength > 0)) return 1;
  if (effect == ShaderEffect::fire) return 1.46;
  if (effect == ShaderEffect::snow) return 1.4;
  return 1;
}

void encodeJson(JsonWriter& w, const IconShader& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, IconShader& v, DecodeContext& context) { decodeFields(j, v, context); }

void decodeJson(const JsonValue& j, std::optional<IconShader>& v, DecodeContext& context) {
  // Read as plain text first, because the retired name is no longer an enum case and would fail as
  // an unknown value.
  std::string effect;
  decodeMember(jsonObject(j), "effect", effect, context);
  if (effect == kRetiredEffect) {
    v.reset();
    context.needsRewrite = true;
    return;
  }
  IconShader shader;
  decodeJson(j, shader, context);
  v = shader;
}

}  // namespace kd
