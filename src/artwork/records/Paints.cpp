/*
 * Converts paint records to Qt colours, places and samples their gradients, defines the preset
 * plates and reads and writes them all as JSON. Gradient directions are defined once as unit
 * points counted from the top, which points() then maps onto a rectangle in y-up coordinates.
 */
#include "artwork/records/Paints.h"

#include "json/JsonCodec.h"

namespace kd {

// The order of the names is the order of the JSON keys, and a field missing from its list would
// not be stored.
BOOST_DESCRIBE_STRUCT(GradientStop, (), (red, green, blue))
BOOST_DESCRIBE_STRUCT(AnimationTint, (), (red, green, blue, end, gradientDirection))
BOOST_DESCRIBE_STRUCT(BadgeBackground, (), (tint, opacity, blend))

namespace {

QColor srgb(double red, double green, double blue, double alpha = 1) {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                          static_cast<float>(alpha));
}

// Being constexpr, it lets the presets below be initialised before any dynamic initialisation
// runs, so other static objects can read them.
constexpr BadgeBackground grey(double level, double opacity) {
  return BadgeBackground{AnimationTint{level, level, level, {}, {}}, opacity, {}};
}

}  // namespace

const BadgeBackground BadgeBackground::percentage = grey(0.08, 0.84);
const BadgeBackground BadgeBackground::countdown = grey(0.07, 0.85);
const BadgeBackground BadgeBackground::banner = grey(0.07, 0.55);

QColor GradientStop::color() const { return srgb(red, green, blue); }

std::pair<QPointF, QPointF> units(GradientDirection direction) {
  switch (direction) {
    case GradientDirection::across:
      return {{0, 0.5}, {1, 0.5}};
    case GradientDirection::down:
      return {{0.5, 0}, {0.5, 1}};
    case GradientDirection::diagonal:
      break;
  }
  // Serves the diagonal, and also any value outside the enumeration.
  return {{0, 0}, {1, 1}};
}

std::pair<QPointF, QPointF> points(GradientDirection direction, const QRectF& rect) {
  // Qt's rectangles are y-down: bottom() is the largest y, the "maxY" of a y-up space.
  const auto [start, end] = units(direction);
  auto place = [&](QPointF u) {
    // The unit y counts down from the top, so it is subtracted from the largest y: with a bottom()
    // of 70 and a height of 50, unit y 0 gives 70 and 1 gives 20.
    return QPointF(rect.left() + u.x() * rect.width(), rect.bottom() - u.y() * rect.height());
  };
  return {place(start), place(end)};
}

QColor AnimationTint::color() const { return srgb(red, green, blue); }

std::array<QColor, 2> AnimationTint::colors() const { return {color(), end ? end->color() : color()}; }

GradientDirection AnimationTint::direction() const { return gradientDirection.value_or(GradientDirection::diagonal); }

std::array<double, 3> AnimationTint::components(double atX, double fromTop) const {
  if (!end) return {red, green, blue};
  // The diagonal is the mean of both positions: 0.25 across and 0.75 down give 0.5. An absent
  // direction equals neither value tested below and so keeps this result.
  double t = (atX + fromTop) * 0.5;
  if (gradientDirection == GradientDirection::across) t = atX;
  if (gradientDirection == GradientDirection::down) t = fromTop;
  return {red + t * (end->red - red), green + t * (end->green - green), blue + t * (end->blue - blue)};
}

QColor BadgeBackground::color() const { return srgb(tint.red, tint.green, tint.blue, opacity); }

void encodeJson(JsonWriter& w, const GradientStop& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, GradientStop& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const AnimationTint& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, AnimationTint& v, DecodeContext& context) { decodeFields(j, v, context); }
void encodeJson(JsonWriter& w, const BadgeBackground& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, BadgeBackground& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
