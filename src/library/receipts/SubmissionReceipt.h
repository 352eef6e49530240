// A contribution to the icon library that the service confirmed, remembered on this
// computer in the user defaults under "icon-receipts", newest first.
#pragma once

#include "json/JsonFwd.h"
#include "platform/UserDefaults.h"

#include <optional>
#include <string>
#include <vector>

namespace kd {

struct SubmissionReceipt {
  // The submission's identity on the service, a UUID string.
  std::string id;
  // The token status requests address the submission by.
  std::string receipt;
  std::optional<std::string> name;
  // "pending" or "approved".
  std::string status;

  // The data holding the JSON array of receipts.
  static inline const DefaultsKey<QByteArray> savedKey{"icon-receipts", {}};
  // The remembered receipts; a missing value or one that does not decode gives none.
  static std::vector<SubmissionReceipt> saved(const UserDefaults& defaults);
  // Stores `receipts` as the remembered list.
  static void save(UserDefaults& defaults, const std::vector<SubmissionReceipt>& receipts);

  bool operator==(const SubmissionReceipt&) const = default;
};

void encodeJson(JsonWriter& w, const SubmissionReceipt& v);
void decodeJson(const JsonValue& j, SubmissionReceipt& v, DecodeContext& context);

}  // namespace kd
