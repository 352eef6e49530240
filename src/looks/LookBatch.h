// A look applied to several apps at once, recorded in "overlay-look-batch.json" before
// anything changes and after every item, so that a crash or quit still knows which
// apps were changed and how to undo them.
#pragma once

#include "json/JsonFwd.h"
#include "looks/LookOutcome.h"
#include "looks/SavedLook.h"
#include "records/IconAppearance.h"
#include "records/LocalApp.h"

#include <QByteArray>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace kd {

// One application of a batch, identified by its target's URL.
struct LookBatchItem {
  // The app to change, as it was when chosen.
  LocalApp target;
  // The configured record found when the apply run was about to change the app;
  // what undo restores.
  std::optional<LocalApp> previous;
  // Never set here; when present, the results show its original icon.
  std::optional<LocalApp> previousFile;
  // Never set here.
  std::optional<QByteArray> previousSpotify;
  LookOutcome outcome = LookOutcome::pending;
  // The message of the item's last failure.
  std::optional<std::string> detail;
  // Never set true here; the results hide the detail of such an item.
  bool needsPermission = false;

  bool operator==(const LookBatchItem&) const = default;
};

struct LookBatch {
  QUuid id;
  // The look as applied (with the sheet's shader motion), independent of "looks.json".
  SavedLook look;
  // In the order chosen.
  std::vector<LookBatchItem> items;
  // Set by the first undo run; from then on the batch only undoes.
  bool undoStarted = false;
  // The appearance whose style the batch changes; absent is light.
  std::optional<IconAppearance> appearance;

  bool operator==(const LookBatch&) const = default;
};

void encodeJson(JsonWriter& w, const LookBatchItem& v);
void decodeJson(const JsonValue& j, LookBatchItem& v, DecodeContext& context);
void encodeJson(JsonWriter& w, const LookBatch& v);
void decodeJson(const JsonValue& j, LookBatch& v, DecodeContext& context);

}  // namespace kd
