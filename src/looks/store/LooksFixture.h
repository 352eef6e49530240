// The fixture of the looks tests: configured apps over real bundles, a look, batches
// of it, and what the files hold.
#pragma once

#include "json/JsonFile.h"
#include "looks/LookBatch.h"
#include "model/ModelHarness.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

// Not exactly representable, so a file that rounds doubles shows.
constexpr double kOdd = 0.1 + 0.2;

class LooksFixture : public ModelHarness {
 protected:
  static InkColor ink(double level) { return {level, kOdd, 1 - level}; }

  // A look in Two Inks mode with a finish, as the sheet would take it from a style.
  static SavedLook dusk(const std::string& name = "Dusk") {
    Style style;
    style.iconShader = IconShader{.effect = ShaderEffect::chrome, .strength = kOdd, .motion = ShaderMotion::still};
    style.setCurrentTreatment({.mode = ArtworkColorMode::inks, .dark = ink(0.2), .light = ink(0.9)});
    return SavedLook::from(name, style);
  }

  // A configured record of a new bundle; its style carries colour replacements, its
  // own artwork and an emblem, which a look must leave alone.
  LocalApp app(const std::string& name, double hue = 10) const {
    LocalApp record;
    record.id = QUuid::createUuid();
    record.url = url(bundle("Applications/" + name + ".app", "com.example." + name, false));
    record.bundleID = "com.example." + name;
    record.style.hue = hue + kOdd;
    record.style.artworkSource = ArtworkSource::custom;
    record.style.customIcon = QByteArray("own artwork");
    record.style.emblem = QByteArray("emblem");
    record.style.setCurrentTreatment(
        {.mode = ArtworkColorMode::replace, .replacements = {{.source = ink(0.3), .target = ink(0.6), .range = kOdd}}});
    return record;
  }

  void configure(const std::vector<LocalApp>& apps) const {
    write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(apps)));
  }

  static LookBatch batchOf(const SavedLook& look, const std::vector<LocalApp>& targets,
                           std::optional<IconAppearance> appearance = std::nullopt) {
    LookBatch batch{.id = QUuid::createUuid(), .look = look, .appearance = appearance};
    for (const LocalApp& target : targets) batch.items.push_back({.target = target});
    return batch;
  }

  // `app` as an apply run leaves it.
  static LocalApp applied(LocalApp app, const SavedLook& look, IconAppearance appearance = IconAppearance::light) {
    app.setStyle(look.applying(app.resolved(appearance).style), appearance);
    return app;
  }

  LookBatch storedBatch() const {
    DecodeContext context;
    return readJsonFile<LookBatch>(data("overlay-look-batch.json"), context);
  }

  static std::vector<std::string> outcomes(const LookBatch& batch) {
    std::vector<std::string> labels;
    for (const LookBatchItem& item : batch.items) labels.emplace_back(rawValue(item.outcome));
    return labels;
  }

  static std::vector<std::optional<std::string>> details(const LookBatch& batch) {
    std::vector<std::optional<std::string>> texts;
    for (const LookBatchItem& item : batch.items) texts.push_back(item.detail);
    return texts;
  }

  // A folder in the way of the atomic rename makes every write of `name` fail.
  void blockWrites(const std::string& name) const {
    QFile::remove(QString::fromStdString(data(name)));
    write("Metrigon/" + name + "/in-the-way", "");
  }
};

}  // namespace kd
