/*
 * Keeps the confirmed submissions as one JSON text in the user defaults, which save() replaces
 * whole and saved() reads back.
 */
#include "library/receipts/SubmissionReceipt.h"

#include "json/JsonFile.h"

namespace kd {

BOOST_DESCRIBE_STRUCT(SubmissionReceipt, (), (id, receipt, name, status))

std::vector<SubmissionReceipt> SubmissionReceipt::saved(const UserDefaults& defaults) {
  const QByteArray data = defaults.get(savedKey);
  try {
    return decodeJsonText<std::vector<SubmissionReceipt>>(std::string_view(data.constData(), data.size()));
  } catch (const JsonError&) {
    return {};
  }
}

void SubmissionReceipt::save(UserDefaults& defaults, const std::vector<SubmissionReceipt>& receipts) {
  try {
    defaults.set(savedKey, QByteArray::fromStdString(encodeJsonText(receipts)));
  } catch (const JsonError&) {
    // A list that cannot be encoded clears the key, so saved() then gives an empty list and not an
    // outdated one.
    defaults.remove(savedKey.name);
  }
}

void encodeJson(JsonWriter& w, const SubmissionReceipt& v) { encodeFields(w, v); }
void decodeJson(const JsonValue& j, SubmissionReceipt& v, DecodeContext& context) { decodeFields(j, v, context); }

}  // namespace kd
