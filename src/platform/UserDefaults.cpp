/*
 * Keeps the preferences as a JSON object in memory, loaded in the constructor and written out
 * whole by save(). get() turns a stored value into the wanted type or falls back to the key's
 * registered default. set() and remove() alter the object first, then save, then emit changed(),
 * so a listener already reads the new value. Loading and set() share unwritable() as their gate,
 * so that one bad value cannot make save() fail for all the others.
 */
#include "platform/UserDefaults.h"

#include "json/Base64.h"
#include "json/FileError.h"
#include "json/FileIO.h"
#include "json/JsonFile.h"
#include "platform/MainThread.h"

#include <QLoggingCategory>
#include <boost/json/value.hpp>

#include <array>
#include <filesystem>

namespace kd {

struct UserDefaults::Store {
  boost::json::object values;
};

namespace {

Q_LOGGING_CATEGORY(lcDefaults, "kaleidrop.platform")

QString keyText(std::string_view name) { return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())); }

// Why the value cannot be written back to the file (a number too large to be finite,
// text that is not UTF-8); none when it can.
std::optional<std::string> unwritable(std::string_view name, const boost::json::value& value) {
  // Writes a one-member object to a throwaway writer, so the name and the value meet the same
  // checks as in save(). The object is left open because its text is never used.
  try {
    JsonWriter writer;
    writer.beginObject();
    writer.key(name);
    writeJsonValue(writer, value);
  } catch (const JsonError& error) {
    return error.message();
  }
  return std::nullopt;
}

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
    // A text such as "no" stored for a bool is no number, so it gets here, decodeJson throws and
    // the caller receives nothing.
    decodeJson(j, value, context);
  } catch (const JsonError&) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

UserDefaults::UserDefaults(std::string path, QObject* parent)
    : QObject(parent), path_(std::move(path)), store_(std::make_unique<Store>()) {
  const std::filesystem::path file(path_);
  const std::string name = file.filename().string();
  removeStaleTemporaries(file.parent_path().string(), std::array<std::string_view, 1>{name});
  try {
    // Bytes that are not UTF-8 survive the parse, so that the loop below can drop the one member
    // holding them instead of losing the whole file.
    const JsonValue document = parseJson(readFileBytes(path_), InvalidUtf8::keep);
    // Valid JSON of another kind, such as [1, 2], holds no preferences but is kept like a broken
    // file.
    if (!document.is_object()) unreadable_ = UnreadableFile{path_};
    if (const auto* object = document.if_object()) {
      // A value that could not be written back costs its own key only; the key reads
      // as its registered default and the others keep saving.
      for (const auto& member : *object) {
        if (const auto reason = unwritable(member.key(), member.value())) {
          qCWarning(lcDefaults).noquote()
              << "Ignoring the stored preference" << keyText(member.key()) << "in" << QString::fromStdString(path_)
              << "(" << QString::fromStdString(*reason) << ")";
          continue;
        }
        store_->values.insert(member);
      }
    }
  } catch (const FileError& error) {
    // A missing file is an ordinary first start; other failures mark the file for setting aside.
    if (!error.missing()) unreadable_ = UnreadableFile{path_};
  } catch (const std::exception&) {
    unreadable_ = UnreadableFile{path_};
  }
}

// Defined here, where Store is complete, because the unique_ptr needs the full type to delete it.
UserDefaults::~UserDefaults() = default;

template <class T>
T UserDefaults::get(const DefaultsKey<T>& key) const {
  KD_ASSERT_MAIN_THREAD();
  if (const auto* stored = store_->values.if_contains(key.name)) {
    if (std::optional<T> value = fromJson<T>(*stored)) return *value;
  }
  return key.registered;
}

template <class T>
void UserDefaults::set(const DefaultsKey<T>& key, const T& value, Write write) {
  KD_ASSERT_MAIN_THREAD();
  boost::json::value j = toJson(value);
  if (const auto reason = unwritable(key.name, j)) {
    qCCritical(lcDefaults).noquote() << "Refusing to store the preference" << keyText(key.name) << "("
                                     << QString::fromStdString(*reason) << ")";
    return;
  }
  const auto* stored = store_->values.if_contains(key.name);
  // With a value stored, only an equal one is skipped. With none stored, the registered default is
  // skipped unless Write::always is given: for a default of 2.5, setting 2.5 first does nothing,
  // but after 4.0 it is stored.
  if (stored ? *stored == j : write == Write::changes && value == key.registered) return;
  store_->values[key.name] = std::move(j);
  save();
  emit changed(keyText(key.name));
}

bool UserDefaults::contains(std::string_view name) const {
  KD_ASSERT_MAIN_THREAD();
  return store_->values.contains(name);
}

void UserDefaults::remove(std::string_view name) {
  KD_ASSERT_MAIN_THREAD();
  if (store_->values.erase(name) == 0) return;
  save();
  emit changed(keyText(name));
}

void UserDefaults::save() {
  try {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    // What could not be read is kept, never replaced.
    if (unreadable_ && !unreadable_->setAside) {
      // If setFileAside throws, the flag stays false and the write below is skipped, so the old
      // file is not overwritten and the next change tries again.
      unreadable_ = UnreadableFile{setFileAside(path_), true};
      emit unreadableFileSetAside();
    }
    JsonWriter writer;
    writeJsonValue(writer, store_->values);
    writeFileAtomically(path_, writer.text());
  } catch (const std::exception&) {
    // The value stays in memory; the next change writes the file again.
  }
}

// The template bodies live in this file, so each supported type needs its get and set instantiated
// here; any other type would fail to link.
template bool UserDefaults::get(const DefaultsKey<bool>&) const;
template double UserDefaults::get(const DefaultsKey<double>&) const;
template std::int64_t UserDefaults::get(const DefaultsKey<std::int64_t>&) const;
template std::string UserDefaults::get(const DefaultsKey<std::string>&) const;
template QByteArray UserDefaults::get(const DefaultsKey<QByteArray>&) const;
template std::vector<std::string> UserDefaults::get(const DefaultsKey<std::vector<std::string>>&) const;
template void UserDefaults::set(const DefaultsKey<bool>&, const bool&, Write);
template void UserDefaults::set(const DefaultsKey<double>&, const double&, Write);
template void UserDefaults::set(const DefaultsKey<std::int64_t>&, const std::int64_t&, Write);
template void UserDefaults::set(const DefaultsKey<std::string>&, const std::string&, Write);
template void UserDefaults::set(const DefaultsKey<QByteArray>&, const QByteArray&, Write);
template void UserDefaults::set(const DefaultsKey<std::vector<std::string>>&, const std::vector<std::string>&, Write);

}  // namespace kd
