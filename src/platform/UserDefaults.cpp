#include "platform/UserDefaults.h"

#include "json/Base64.h"
#include "json/FileIO.h"
#include "json/JsonFile.h"

#include <boost/json/value.hpp>

#include <filesystem>

namespace kd {

struct UserDefaults::Store {
  boost::json::object values;
};

namespace {

boost::json::value toJson(bool v) { return v; }
boost::json::value toJson(double v) { return v; }
boost::json::value toJson(std::int64_t v) { return v; }
boost::json::value toJson(const std::string& v) { return boost::json::string(v); }
boost::json::value toJson(const QByteArray& v) { return boost::json::string(v.toBase64().toStdString()); }
boost::json::value toJson(const std::vector<std::string>& v) {
  boost::json::array array;
  for (const auto& s : v) array.emplace_back(boost::json::string(s));
  return array;
}

// The stored value as T, or nothing when it has another type.
template <class T>
std::optional<T> fromJson(const boost::json::value& j) {
  DecodeContext context;
  T value{};
  try {
    if constexpr (std::is_same_v<T, bool>) {
      // A number stored for a switch reads as on when not zero.
      if (j.is_number()) return j.to_number<double>() != 0;
    }
    decodeJson(j, value, context);
  } catch (const JsonError&) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

UserDefaults::UserDefaults(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)), store_(std::make_unique<Store>()) {
  try {
    const JsonValue document = parseJson(readFileBytes(path_));
    if (const auto* object = document.if_object()) store_->values = boost::json::object(*object);
  } catch (const std::exception&) {
    // Missing or unreadable: start empty.
  }
}

UserDefaults::~UserDefaults() = default;

template <class T>
T UserDefaults::get(const DefaultsKey<T>& key) const {
  if (const auto* stored = store_->values.if_contains(key.name)) {
    if (std::optional<T> value = fromJson<T>(*stored)) return *value;
  }
  return key.registered;
}

template <class T>
void UserDefaults::set(const DefaultsKey<T>& key, const T& value) {
  boost::json::value j = toJson(value);
  if (const auto* stored = store_->values.if_contains(key.name); stored && *stored == j) return;
  store_->values[key.name] = std::move(j);
  save();
  emit changed(QString::fromUtf8(key.name.data(), static_cast<qsizetype>(key.name.size())));
}

bool UserDefaults::contains(std::string_view name) const { return store_->values.contains(name); }

void UserDefaults::remove(std::string_view name) {
  if (store_->values.erase(name) == 0) return;
  save();
  emit changed(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void UserDefaults::save() {
  try {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    JsonWriter writer;
    writeJsonValue(writer, store_->values);
    writeFileAtomically(path_, writer.text());
  } catch (const std::exception&) {
    // The value stays in memory; the next change writes the file again.
  }
}

template bool UserDefaults::get(const DefaultsKey<bool>&) const;
template double UserDefaults::get(const DefaultsKey<double>&) const;
template std::int64_t UserDefaults::get(const DefaultsKey<std::int64_t>&) const;
template std::string UserDefaults::get(const DefaultsKey<std::string>&) const;
template QByteArray UserDefaults::get(const DefaultsKey<QByteArray>&) const;
template std::vector<std::string> UserDefaults::get(const DefaultsKey<std::vector<std::string>>&) const;
template void UserDefaults::set(const DefaultsKey<bool>&, const bool&);
template void UserDefaults::set(const DefaultsKey<double>&, const double&);
template void UserDefaults::set(const DefaultsKey<std::int64_t>&, const std::int64_t&);
template void UserDefaults::set(const DefaultsKey<std::string>&, const std::string&);
template void UserDefaults::set(const DefaultsKey<QByteArray>&, const QByteArray&);
template void UserDefaults::set(const DefaultsKey<std::vector<std::string>>&, const std::vector<std::string>&);

}  // namespace kd
