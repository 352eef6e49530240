#include "library/PersonalIconStore.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIcon.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportedImage.h"
#include "json/FileError.h"
#include "json/JsonError.h"
#include "json/JsonFile.h"
#include "platform/RunOnPool.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPointer>
#include <QUuid>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace kd {
namespace fs = std::filesystem;
namespace {

// An "info.json" is a few hundred bytes; a larger one is no icon of ours.
constexpr std::size_t kInfoBytes = std::size_t{64} << 10;

[[noreturn]] void fileFailure(const fs::path& path, int error, bool writing) {
  throw FileError(path.string(), error, writing);
}

// Writes a file that must not exist yet.
void writeNewFile(const fs::path& path, QByteArrayView bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fileFailure(path, errno, true);
  const char* data = bytes.data();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      fileFailure(path, error, true);
    }
    data += n;
    left -= n;
  }
  if (::close(fd) != 0) fileFailure(path, errno, true);
}

// Anything at `path`, a dangling link included.
bool occupied(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Moves the finished working folder to its name unless something holds that name;
// 0, or the errno of the failure.
int publish(const fs::path& work, const fs::path& target) {
  if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // This file system refuses the flag. Plain rename fails on a folder that holds
  // anything but silently replaces an empty one, so the name is looked at first; the
  // moment between the look and the move is this fallback's only gap.
  if (occupied(target)) return EEXIST;
  return ::rename(work.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// The working folder is removed on every way out of a write.
class WorkingFolder {
 public:
  explicit WorkingFolder(fs::path path) : path_(std::move(path)) {}
  ~WorkingFolder() {
    std::error_code ignored;
    if (!published_) fs::remove_all(path_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
  const fs::path& path() const { return path_; }
  void published() { published_ = true; }

 private:
  fs::path path_;
  bool published_ = false;
};

// "preview.png": the artwork fitted into kThumbnailSide, never enlarged.
QByteArray thumbnailPng(const QByteArray& png) {
  QBuffer buffer;
  buffer.setData(png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  QImage image = readImportedImage(reader).image;
  if (image.isNull()) throw CustomIconError(CustomIconError::Case::unreadable);
  const int side = PersonalIconStore::kThumbnailSide;
  if (std::max(image.width(), image.height()) > side) {
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray data = pngData(image);
  if (data.isEmpty()) throw CustomIconError(CustomIconError::Case::unreadable);
  return data;
}

std::string hexDigest(QByteArrayView bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text ordered by code points after canonical composition: UTF-8 bytes sort as code
// points do.
std::string orderKey(const std::string& text) {
  if (isAscii(text)) return text;
  return QString::fromStdString(text).normalized(QString::NormalizationForm_C).toStdString();
}

bool importable(const std::string& extension) {
  return std::find(CustomIcon::extensions.begin(), CustomIcon::extensions.end(), extension) !=
         CustomIcon::extensions.end();
}

// A path without trailing separators, made absolute, so its last component is its name.
fs::path namedPath(const fs::path& path) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(path, ignored).lexically_normal();
  if (!absolute.has_filename() && absolute.has_parent_path() && absolute != absolute.root_path()) {
    absolute = absolute.parent_path();
  }
  return absolute;
}

}  // namespace

std::vector<PersonalIcon> PersonalIconStore::entries() const {
  std::error_code error;
  fs::create_directories(root_, error);
  if (error) fileFailure(root_, error.value(), true);
  fs::directory_iterator it(root_, error);
  if (error) fileFailure(root_, error.value(), false);

  struct Keyed {
    std::string collection;
    std::string filename;
    PersonalIcon icon;
  };
  std::vector<Keyed> found;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) fileFailure(root_, error.value(), false);
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.starts_with('.') || it->symlink_status(typeError).type() != fs::file_type::directory) continue;
    try {
      PersonalIcon icon = decodeJsonText<PersonalIcon>(readFileBytes((it->path() / "info.json").string(), kInfoBytes));
      if (icon.id != name) continue;
      found.push_back({orderKey(icon.collection), orderKey(icon.filename), std::move(icon)});
    } catch (const FileError&) {
    } catch (const JsonError&) {
    }
  }
  if (error) fileFailure(root_, error.value(), false);
  std::stable_sort(found.begin(), found.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.collection, a.filename, a.icon.id) < std::tie(b.collection, b.filename, b.icon.id);
  });
  std::vector<PersonalIcon> icons;
  icons.reserve(found.size());
  for (Keyed& keyed : found) icons.push_back(std::move(keyed.icon));
  return icons;
}

fs::path PersonalIconStore::file(const PersonalIcon& icon, bool thumbnail) const {
  return root_ / icon.id / (thumbnail ? "preview.png" : "icon.png");
}

bool PersonalIconStore::listed(const std::string& id) const {
  std::error_code error;
  if (fs::symlink_status(root_ / id, error).type() != fs::file_type::directory) return false;
  try {
    return decodeJsonText<PersonalIcon>(readFileBytes((root_ / id / "info.json").string(), kInfoBytes)).id == id;
  } catch (const FileError&) {
  } catch (const JsonError&) {
  }
  return false;
}

bool PersonalIconStore::persist(const PersonalIcon& icon, const QByteArray& png) const {
  const fs::path target = root_ / icon.id;
  // A name held by anything but this icon would make the caller report an icon kept
  // that is never listed, so that is a failure rather than "already there".
  const auto present = [&] {
    if (listed(icon.id)) return false;
    fileFailure(target, EEXIST, true);
  };
  if (occupied(target)) return present();

  std::error_code error;
  fs::create_directories(root_, error);
  if (error) fileFailure(root_, error.value(), true);
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  const fs::path workPath = root_ / ("." + uuid);
  if (!fs::create_directory(workPath, error)) fileFailure(workPath, error ? error.value() : EEXIST, true);
  WorkingFolder work(workPath);

  writeNewFile(work.path() / "info.json", QByteArrayView(encodeJsonText(icon)));
  writeNewFile(work.path() / "icon.png", png);
  writeNewFile(work.path() / "preview.png", thumbnailPng(png));
  const int moved = publish(work.path(), target);
  if (moved == 0) {
    work.published();
    return true;
  }
  if (occupied(target)) return present();
  fileFailure(target, moved, true);
}

bool PersonalIconStore::save(const fs::path& path, const std::string& collection) const {
  const QByteArray png = CustomIcon::load(path.string());
  PersonalIcon icon{.id = {}, .filename = path.filename().string(), .collection = collection, .online = {}};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(encodeJsonText(std::vector<std::string>{icon.collection, icon.filename})));
  hash.addData(png);
  icon.id = hash.result().toHex().toStdString();
  return persist(icon, png);
}

void PersonalIconStore::importOne(const fs::path& path, const std::string& collection,
                                  PersonalIconImport& tally) const {
  try {
    ++(save(path, collection) ? tally.added : tally.existing);
  } catch (const std::exception&) {
    ++tally.failed;
  }
}

PersonalIconImport PersonalIconStore::importItems(const std::vector<fs::path>& items) const {
  PersonalIconImport tally;
  for (const fs::path& given : items) {
    const fs::path path = namedPath(given);
    std::error_code error;
    // A link given by the user is followed.
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) {
      ++tally.failed;
      continue;
    }
    const std::string extension = lowerExtension(path.string());
    if (fs::is_directory(status) && extension != "icon") {
      walk(path, tally);
    } else if (importable(extension)) {
      importOne(path, path.parent_path().filename().string(), tally);
    }
  }
  return tally;
}

// Links inside the walk are never followed, so a link to a system file, a loop or a
// far folder costs nothing; files are read under CustomIcon's rules, so a FIFO or a
// device is an unreadable item, never a hang, and a huge file is read only as far as
// its image goes.
void PersonalIconStore::walk(const fs::path& top, PersonalIconImport& tally) const {
  const std::string collection = top.filename().string();
  std::error_code error;
  const fs::path store = fs::weakly_canonical(root_, error);
  const fs::path start = fs::canonical(top, error);
  if (error) {
    ++tally.failed;
    return;
  }
  if (start == store) return;
  std::vector<fs::path> folders{start};
  while (!folders.empty()) {
    const fs::path folder = std::move(folders.back());
    folders.pop_back();
    fs::directory_iterator it(folder, error);
    if (error) {
      ++tally.failed;
      continue;
    }
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) break;
      const fs::path& path = it->path();
      const std::string name = path.filename().string();
      if (name.starts_with('.') || path == store) continue;
      std::error_code typeError;
      const fs::file_type type = it->symlink_status(typeError).type();
      if (!typeError && type == fs::file_type::symlink) continue;
      const std::string extension = lowerExtension(name);
      // An Icon Composer document is imported whole, never searched inside.
      const bool isFolder = !typeError && type == fs::file_type::directory;
      if (extension == "icon" || (!typeError && !isFolder && importable(extension))) {
        importOne(path, collection, tally);
      } else if (isFolder) {
        folders.push_back(path);
      }
    }
    if (error) {
      ++tally.failed;
      error.clear();
    }
  }
}

PersonalIcon PersonalIconStore::onlineIcon(const MacIconResult& result) {
  return {.id = hexDigest(result.artwork.toString(QUrl::FullyEncoded).toUtf8()),
          .filename = result.name + ".png",
          .collection = kOnlineCollection,
          .online = result};
}

bool PersonalIconStore::holds(const MacIconResult& result) const {
  const PersonalIcon icon = onlineIcon(result);
  std::error_code error;
  return listed(icon.id) && fs::is_regular_file(file(icon, false), error);
}

QNetworkReply* keepOnlineResult(const PersonalIconStore& store, const MacIconResult& result,
                                QNetworkAccessManager& network, const QString& temporaryFolder, QObject* context,
                                std::function<void(std::optional<QString>)> done) {
  if (store.holds(result)) {
    done(std::nullopt);
    return nullptr;
  }
  QPointer<QObject> guard(context);
  return downloadIconData(result, network, temporaryFolder,
                          [store, icon = PersonalIconStore::onlineIcon(result), guard,
                           done = std::move(done)](std::variant<QByteArray, QString> outcome) {
                            if (!guard) return;
                            if (const QString* message = std::get_if<QString>(&outcome)) return done(*message);
                            platform::runOnPool(
                                guard,
                                [store, icon, png = std::get<QByteArray>(outcome)] {
                                  std::optional<QString> failure;
                                  try {
                                    store.persist(icon, png);
                                  } catch (const std::exception& e) {
                                    failure = QString::fromUtf8(e.what());
                                  }
                                  return failure;
                                },
                                [done](const std::optional<QString>& failure) { done(failure); });
                          });
}

}  // namespace kd
