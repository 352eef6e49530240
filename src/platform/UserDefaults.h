// The program's preferences: one JSON object in the user defaults file, keys spelled
// exactly as the program names them (dots and slashes included), values keeping
// their JSON type. Each key is declared once with its type and registered default:
//
//   inline constexpr DefaultsKey<bool> kHideDockIcon{"hideKaleidropDockIcon", false};
//   defaults.get(kHideDockIcon);
//
// Registered defaults live only in memory; the file holds what the user changed.
// Main thread only, having no lock: work on another thread is handed what it reads.
#pragma once

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kd {

template <class T>
struct DefaultsKey {
  std::string_view name;
  T registered{};
};

class UserDefaults : public QObject {
  Q_OBJECT
 public:
  // Reads `path`; a missing file holds nothing, and so does an unreadable one, which
  // is then left alone until the first change, when it is set aside (setFileAside)
  // before the file is written. A stored value the file could not hold again is
  // dropped with a log line; its key reads as the default. Removes what a write killed
  // half-way left beside the file: one program at a time writes it.
  explicit UserDefaults(std::string path, QObject* parent = nullptr);
  ~UserDefaults() override;

  // Supported types: bool, double, std::int64_t, std::string, QByteArray (stored as
  // Base64 text) and std::vector<std::string>. A stored value of another JSON type
  // reads as the registered default.
  template <class T>
  T get(const DefaultsKey<T>& key) const;
  // Whether storing the registered default while nothing is stored writes it: a start
  // must store nothing the user did not change, but a few settings are written on every
  // assignment.
  enum class Write { changes, always };
  // Stores the value and writes the file atomically; storing the current value, and by
  // default the registered default while nothing is stored, does nothing. A value the
  // file cannot hold (text that is not UTF-8, a number that is not finite) is refused
  // with a logged error.
  template <class T>
  void set(const DefaultsKey<T>& key, const T& value, Write write = Write::changes);

  // True when the user has a stored value for the key.
  bool contains(std::string_view name) const;
  void remove(std::string_view name);
  // The file that could not be read at start-up: where it lies, and whether the first
  // change has set it aside yet. None when the file was read or missing.
  struct UnreadableFile {
    std::string path;
    bool setAside = false;
  };
  const std::optional<UnreadableFile>& unreadableFile() const { return unreadable_; }

 signals:
  void changed(const QString& name);
  // unreadableFile() was set aside.
  void unreadableFileSetAside();

 private:
  struct Store;
  void save();

  std::string path_;
  std::unique_ptr<Store> store_;
  std::optional<UnreadableFile> unreadable_;
};

}  // namespace kd
