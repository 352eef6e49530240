// A saved look: the transferable part of one app's Style (decorations, shader finish,
// colour treatment with its tint), stored under a name so it can be laid onto other
// apps. It carries nothing that belongs to one icon: no artwork, emblem, usage or
// badge settings, and no colour replacements. "looks.json" holds them, oldest first.
#pragma once

#include "artwork/records/ArtworkTreatment.h"
#include "artwork/records/Paints.h"
#include "decorations/DressUp.h"
#include "json/JsonFwd.h"
#include "records/Style.h"
#include "shaders/IconShader.h"

#include <QUuid>

#include <optional>
#include <string>

namespace kd {

struct SavedLook {
  QUuid id;
  std::string name;
  // Absent: the look brings no decorations.
  std::optional<DressUp> dressUp;
  // Absent: the look removes any shader. Taken with automatic motion.
  std::optional<IconShader> shader;
  // Never in Replace Colors mode, and without replacements.
  ArtworkTreatment treatment;
  // The artwork tint, its blend and the hue shift; present only in Tint mode.
  std::optional<AnimationTint> tint;
  std::optional<ArtworkBlend> blend;
  std::optional<double> hue;
  // Taken from a style in Replace Colors mode: the look leaves each target's own
  // colour treatment alone.
  bool keepsTargetColors = false;

  // Takes a look from a style under a new random id; the name is stored as given.
  static SavedLook from(std::string name, const Style& style);
  // `target` with this look laid on it; the target keeps its colour replacements and
  // everything the look does not carry.
  Style applying(const Style& target) const;

  bool operator==(const SavedLook&) const = default;
};

// `shader` goes through the tolerant shader reader: a retired finish reads as absent.
void encodeJson(JsonWriter& w, const SavedLook& v);
void decodeJson(const JsonValue& j, SavedLook& v, DecodeContext& context);

}  // namespace kd
