// Which cover a track shows, and where a cover can be downloaded from. The feed keeps the
// key of the cover it holds and reads or downloads again only when the key changes.
#pragma once

#include <QUrl>

#include <optional>
#include <string>
#include <variant>

namespace kd {

// The identity of a Music track's cover: its persistent id, names and the catalogue page
// it matched, if any.
struct MusicCoverKey {
  std::string id;
  std::string title;
  std::string artist;
  std::string album;
  std::optional<QUrl> catalog;

  bool operator==(const MusicCoverKey&) const = default;
};

// A Spotify cover is known by its image URL; a Spotify key never equals a Music key.
using CoverKey = std::variant<QUrl, MusicCoverKey>;

struct RemoteCover {
  enum class Kind {
    image,    // the image itself
    catalog,  // a Music catalogue page, resolved to its cover image first
  };
  Kind kind = Kind::image;
  QUrl url;

  bool operator==(const RemoteCover&) const = default;
};

}  // namespace kd
