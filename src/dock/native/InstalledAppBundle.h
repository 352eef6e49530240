// The identity of one installed application bundle, by which Dock tiles, switcher
// buttons and the rendering mode recognise an application: two locations name the
// same application when they are the same path, the same path once symbolic links are
// resolved, or the same file.
#pragma once

#include <optional>
#include <string>

namespace kd {

class InstalledAppBundle {
 public:
  // Keeps the bundle's path with symbolic links resolved and standardised. Never fails.
  explicit InstalledAppBundle(const std::string& path);

  // The kept path.
  const std::string& url() const { return url_; }

  // Whether `candidate` (a bundle's path) names the same installed application; false
  // for none.
  bool matches(const std::optional<std::string>& candidate) const;

 private:
  std::string url_;
};

}  // namespace kd
