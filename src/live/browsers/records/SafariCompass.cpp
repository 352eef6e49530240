/*
 * Derives what the drawing needs from a stored compass: the look of a preset, the sets that lend
 * parts, and the colours. Each colour is resolved in the same order, first the user's tint, then
 * where there is a choice the material or artwork set, and last a default. The JSON form comes
 * from the field description, which the encoder and decoder share.
 */
#include "live/browsers/records/SafariCompass.h"

#include "json/JsonCodec.h"

#include <cctype>
#include <string>

namespace kd {

// The order of this list is the order of the keys in the JSON text, which the tests compare
// literally.
BOOST_DESCRIBE_STRUCT(SafariCompass, (),
                      (frameTint, dialTint, needleTint, marksTint, downloadTint, archive, archiveDial, archiveNeedle,
                       hub, systemArtwork, frame, dial, needle, finish, pips, spin, download))

namespace {

QColor srgb(double red, double green, double blue) {
  return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue));
}
QColor white(double level) { return srgb(level, level, level); }

// `c` moved the fraction `f` of the way toward `target`, component by component.
QColor blended(const GradientStop& c, double f, double target) {
  // Linear: 0.5 moved 0.4 of the way toward 0 gives 0.5 - 0.5 * 0.4 = 0.3.
  auto toward = [&](double v) { return v + (target - v) * f; };
  return srgb(toward(c.red), toward(c.green), toward(c.blue));
}

// Both sides must accept parts: Earth may borrow from Army, but Classic gets nothing from GPS, and
// a compass without a set borrows nothing. An empty result means no lender applies, even when one
// is stored.
std::optional<SafariArchive> donor(std::optional<SafariArchive> archive, std::optional<SafariArchive> lender) {
  if (!archive || !acceptsParts(*archive) || !lender || !acceptsParts(*lender)) return std::nullopt;
  return lender;
}

}  // namespace

SafariCompass SafariCompass::preset(Preset preset) {
  SafariCompass compass;
  // The set whose raw value is the lower-cased title; "original" and "juice" name none.
  std::string name(rawValue(preset));
  // The cast to unsigned char is required because tolower is undefined for negative char values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  compass.archive = enumFromRaw<SafariArchive>(name);
  if (preset == Preset::original) compass.systemArtwork = true;
  // Presets not named here keep the default progress ring.
  switch (preset) {
    case Preset::gps:
    case Preset::earth:
      compass.download = Download::fill;
      break;
    case Preset::water:
      compass.download = Download::liquid;
      break;
    default:
      break;
  }
  return compass;
}

std::string_view SafariCompass::presetTitle() const {
  // Installed artwork outranks a set. An absent value and a stored false both compare unequal to
  // true and fall through.
  if (systemArtwork == true) return "Original";
  if (!archive) return "Juice";
  return title(*archive);
}

std::optional<SafariArchive> SafariCompass::dialDonor() const { return donor(archive, archiveDial); }
std::optional<SafariArchive> SafariCompass::needleDonor() const { return donor(archive, archiveNeedle); }

QColor SafariCompass::casingColor() const {
  if (frameTint) return frameTint->color();
  // Porcelain leaves the switch for the shared default below, so the function returns a colour on
  // each path.
  switch (frame) {
    case Frame::porcelain:
      break;
    case Frame::brass:
      return srgb(0.7, 0.49, 0.2);
    case Frame::graphite:
      return white(0.26);
    case Frame::steel:
      return srgb(0.55, 0.64, 0.72);
  }
  return white(0.92);
}

std::array<QColor, 2> SafariCompass::dialColors() const {
  // A single tint yields both ends of the gradient: the start is darkened by 40 %, the end
  // lightened by 17 %. A tint of (0.5, 1, 0) becomes (0.3, 0.6, 0) and (0.585, 1, 0.17).
  if (dialTint) return {blended(*dialTint, 0.4, 0), blended(*dialTint, 0.17, 1)};
  switch (dial) {
    case Dial::ocean:
      break;
    case Dial::lagoon:
      return {srgb(0, 0.28, 0.31), srgb(0.13, 0.76, 0.64)};
    case Dial::midnight:
      return {srgb(0.045, 0.075, 0.15), srgb(0.22, 0.32, 0.49)};
  }
  return {srgb(0, 0.34, 1), srgb(0, 0.73, 1)};
}

QColor SafariCompass::progressColor() const {
  if (downloadTint) return downloadTint->color();
  // Returning here for a procedural compass also makes the dereference in the switch valid.
  if (!archive) return white(0.72);
  switch (*archive) {
    case SafariArchive::army:
    case SafariArchive::scout:
      return white(0.76);
    case SafariArchive::gps:
    case SafariArchive::flight:
      return srgb(0.4, 1, 0.67);
    case SafariArchive::water:
      return srgb(0.12, 0.79, 1);
    case SafariArchive::earth:
      return white(1);
    case SafariArchive::classic:
      break;
  }
  return white(0.72);
}

QColor SafariCompass::pointColor() const { return needleTint ? needleTint->color() : srgb(0.95, 0.17, 0.06); }
QColor SafariCompass::marksColor() const { return marksTint ? marksTint->color() : white(0.94); }

void encodeJson(JsonWriter& w, const SafariCompass& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, SafariCompass& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
