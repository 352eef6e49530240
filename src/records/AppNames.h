// The names installed applications go by where their file name is no name a user
// knows: a desktop entry "quillnotes.desktop" whose Name is "Quill Notes". The store
// learns them from the system when it reads or adds an application, so every place
// that shows a LocalApp's name shows the same one without asking the system itself.
#pragma once

#include <optional>
#include <string>

class QUrl;

namespace kd {

// Remembers `name` for the application at `url`; an empty name forgets it.
void rememberAppName(const QUrl& url, const std::string& name);
// The name remembered for `url`, if any.
std::optional<std::string> rememberedAppName(const QUrl& url);

}  // namespace kd
