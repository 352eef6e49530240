// The folder of "My Icons": one folder per icon, named by its id, holding "info.json",
// "icon.png" and "preview.png". An icon folder appears whole, in one move of a hidden
// working folder, and is later only removed; there is no lock, so any number of writers
// may work at once.
#pragma once

#include "library/PersonalIcon.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;

namespace kd {

class PersonalIconStore {
 public:
  // The longer side of "preview.png" is at most this.
  static constexpr int kThumbnailSide = 144;

  explicit PersonalIconStore(std::filesystem::path root) : root_(std::move(root)) {}
  // "My Icons" in the data folder; touches no file.
  static std::filesystem::path defaultRoot(const std::string& dataFolder) { return dataFolder + "/My Icons"; }

  const std::filesystem::path& root() const { return root_; }

  // The listed icons by collection, file name and id. Makes the folder when it is
  // missing. Throws FileError when the folder cannot be made or read.
  std::vector<PersonalIcon> entries() const;
  // Where the icon's artwork, or its thumbnail, is; the file is not checked.
  std::filesystem::path file(const PersonalIcon& icon, bool thumbnail) const;

  // Imports files and folders, counting what happened; never throws. Blocking: run it
  // off the main thread.
  PersonalIconImport importItems(const std::vector<std::filesystem::path>& items) const;
  // Imports one file or ".icon" document under `collection`: true when written, false
  // when already present. Throws what reading or writing throws.
  bool save(const std::filesystem::path& path, const std::string& collection) const;
  // Writes one icon's folder: true when written, false when that icon is already
  // listed. Throws FileError when something else holds its name, CustomIconError when
  // no thumbnail can be made of `png`.
  bool persist(const PersonalIcon& icon, const QByteArray& png) const;

  // The record a kept online result is stored under.
  static PersonalIcon onlineIcon(const MacIconResult& result);
  // Whether the result is kept.
  bool holds(const MacIconResult& result) const;

 private:
  // Whether root/<id> is a listed icon.
  bool listed(const std::string& id) const;
  void walk(const std::filesystem::path& folder, PersonalIconImport& tally) const;
  void importOne(const std::filesystem::path& path, const std::string& collection, PersonalIconImport& tally) const;

  std::filesystem::path root_;
};

// Keeps an online result in `store`: nothing is fetched when it is kept already,
// otherwise its artwork is downloaded through `network` (its temporary file in
// `temporaryFolder`) and written on the pool. `done` is called on `context`'s thread
// with nothing on success or the message to show, and not at all once `context` is
// gone. Returns the download's reply, or null when nothing was sent.
QNetworkReply* keepOnlineResult(const PersonalIconStore& store, const MacIconResult& result,
                                QNetworkAccessManager& network, const QString& temporaryFolder, QObject* context,
                                std::function<void(std::optional<QString>)> done);

}  // namespace kd
