// A separate copy of the Claude application that runs with its own account and data
// folder, as an AI live profile names it.
#pragma once

#include "json/JsonFwd.h"

#include <QUrl>

#include <optional>
#include <string>

namespace kd {

struct ClaudeProfileTarget {
  // The copy's application bundle.
  QUrl app;
  std::string bundleID;
  // The copy's own data folder (a directory URL ending in "/"); unset when the copy
  // was connected without it.
  std::optional<QUrl> dataDirectory;

  // URLs compare as written: a trailing "/" makes another URL.
  bool operator==(const ClaudeProfileTarget&) const = default;
};

void encodeJson(JsonWriter& w, const ClaudeProfileTarget& v);
void decodeJson(const JsonValue& j, ClaudeProfileTarget& v, DecodeContext& context);

}  // namespace kd
