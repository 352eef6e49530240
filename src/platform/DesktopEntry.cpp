/*
 * Turns a desktop entry file into either a filled DesktopEntry or a sentence saying why it is
 * refused, and starts accepted entries through GIO. Reading and launching both begin with load(),
 * which fills a key file and a title for messages; an empty string from it means the entry passed.
 * Reading then builds GIO's application object from that same key file, while launching has GIO
 * open the path itself.
 */
#include "platform/DesktopEntry.h"

#include "platform/ReadRegularFile.h"

#include <QFileInfo>
#include <QLoggingCategory>

// GIO's headers declare members named `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <string_view>

namespace kd::platform {
namespace {

Q_LOGGING_CATEGORY(lcDesktopEntry, "kaleidrop.platform")

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

std::string inQuotes(std::string_view text) { return "“" + std::string(text) + "”"; }

// A key that is absent and one set to nothing both give "", so callers treat the two alike.
std::string keyString(GKeyFile* file, const char* key) {
  g_autofree char* value = g_key_file_get_string(file, kGroup, key, nullptr);
  return value ? value : "";
}

// GLib returns false for a missing or malformed value, so only a proper true counts.
bool keyIsTrue(GKeyFile* file, const char* key) { return g_key_file_get_boolean(file, kGroup, key, nullptr); }

std::string programNeeded(const std::string& title, std::string_view program) {
  return title + " needs the program " + inQuotes(program) + ", which isn’t installed.";
}

// Loads the entry at `path` into `file` and sets `title` to what messages call it
// (its Name, else its file name); returns why it is refused, empty when it is an
// application entry whose programs are installed. GIO refuses the same entries
// without saying why; the reasons are ours, for the user to act on.
std::string load(const std::string& path, GKeyFile* file, std::string& title) {
  const std::string fileName = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
  // Refusals raised before a Name is known can still say which file they mean; the title changes
  // to the quoted Name further down.
  title = "The desktop entry " + inQuotes(fileName);
  const auto bytes = readRegularFile(path, kMaxDesktopEntryBytes);
  if (!bytes) return title + " can’t be read.";
  // Shared with g_shell_parse_argv below. GLib wants it null at each call, which holds because a
  // failure here returns at once.
  g_autoptr(GError) error = nullptr;
  if (!g_key_file_load_from_data(file, bytes->constData(), static_cast<gsize>(bytes->size()), G_KEY_FILE_NONE,
                                 &error)) {
    return title + " can’t be read (" + error->message + ").";
  }
  // The start group is the first in the file, so an entry that opens with [Desktop Action x] is
  // refused even if [Desktop Entry] follows.
  g_autofree char* startGroup = g_key_file_get_start_group(file);
  if (!startGroup || std::string_view(startGroup) != kGroup) {
    return title + " doesn’t start with a [Desktop Entry] group.";
  }
  // The null locale means the user's current languages. A missing Name is not refused yet, so that
  // a wrong Type or Hidden=true is reported first.
  g_autofree char* name = g_key_file_get_locale_string(file, kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr);
  if (name && *name) title = inQuotes(name);

  const std::string type = keyString(file, G_KEY_FILE_DESKTOP_KEY_TYPE);
  if (type != G_KEY_FILE_DESKTOP_TYPE_APPLICATION) {
    return title + " isn’t an application (its desktop entry says Type=" + type + ").";
  }
  if (keyIsTrue(file, G_KEY_FILE_DESKTOP_KEY_HIDDEN)) {
    return title + " was deleted (its desktop entry says Hidden=true).";
  }
  if (!name || !*name) return title + " has no Name.";

  const std::string tryExec = keyString(file, G_KEY_FILE_DESKTOP_KEY_TRY_EXEC);
  if (!tryExec.empty()) {
    g_autofree char* found = g_find_program_in_path(tryExec.c_str());
    if (!found) return programNeeded(title, tryExec);
  }
  const std::string exec = keyString(file, G_KEY_FILE_DESKTOP_KEY_EXEC);
  if (exec.empty()) {
    // Without an Exec line there is no program to look for; D-Bus activation is then enough to
    // accept the entry.
    if (keyIsTrue(file, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE)) return {};
    return title + " names no program to start (its Exec line is empty).";
  }
  // A line without a word counts as a parse error, so after success argv[0] exists.
  g_auto(GStrv) argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, &error)) {
    return title + " has an Exec line that can’t be read (" + error->message + ").";
  }
  // Only the first word is looked up: for `sh -c 'exit 0' %U` that is sh, and the rest is left
  // unchecked.
  g_autofree char* program = g_find_program_in_path(argv[0]);
  if (!program) return programNeeded(title, argv[0]);
  return {};
}

// The program an Exec line starts, unquoted as GIO unquotes it before running it.
std::string execProgram(GDesktopAppInfo* info) {
  g_autofree char* exec = g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_EXEC);
  g_auto(GStrv) argv = nullptr;
  if (!exec || !g_shell_parse_argv(exec, nullptr, &argv, nullptr)) return {};
  return argv[0];
}

// The icon and its names belong to `info` and are copied, not freed; the path from g_file_get_path
// is a new string and is freed here.
DesktopEntry entryOf(GDesktopAppInfo* info) {
  GAppInfo* app = G_APP_INFO(info);
  DesktopEntry entry;
  entry.name = g_app_info_get_name(app);
  entry.executable = execProgram(info);
  entry.shown = g_app_info_should_show(app);
  GIcon* icon = g_app_info_get_icon(app);
  // At most one of the two icon fields is filled: /opt/pictures/app.svg goes to iconFile,
  // accessories-text-editor to iconNames. An entry without an icon leaves both empty.
  if (icon && G_IS_FILE_ICON(icon)) {
    g_autofree char* file = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
    if (file) entry.iconFile = file;
  } else if (icon && G_IS_THEMED_ICON(icon)) {
    for (const char* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name) {
      entry.iconNames.emplace_back(*name);
    }
  }
  return entry;
}

}  // namespace

DesktopEntryReading readDesktopEntry(const std::string& path) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  std::string title;
  if (std::string refusal = load(path, file, title); !refusal.empty()) return {.refusal = std::move(refusal)};
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(file);
  if (!info) return {.refusal = title + " can’t be started as its desktop entry stands."};
  return {.entry = entryOf(info)};
}

// Runs load() first so that the log gives a reason in words, since GIO's constructor returns just
// null on refusal.
bool launchDesktopEntry(const std::string& path) {
  g_autoptr(GKeyFile) file = g_key_file_new();
  std::string title;
  if (const std::string refusal = load(path, file, title); !refusal.empty()) {
    qCWarning(lcDesktopEntry).noquote() << "Not opening" << QString::fromStdString(path) << "-"
                                        << QString::fromStdString(refusal);
    return false;
  }
  // Read again by GIO from the file itself (just checked to be a regular file), so
  // that %k expands to its path.
  g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(path.c_str());
  g_autoptr(GError) error = nullptr;
  if (!info) {
    qCWarning(lcDesktopEntry).noquote() << "Not opening" << QString::fromStdString(path) << "- GIO refuses it";
    return false;
  }
  // The flag lets Exec give a bare name such as sh, to be found in PATH. The null list of URIs
  // makes %f and %U expand to nothing.
  if (!g_desktop_app_info_launch_uris_as_manager(info, nullptr, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr,
                                                 nullptr, &error)) {
    qCWarning(lcDesktopEntry).noquote() << "Couldn’t open" << QString::fromStdString(path) << "-" << error->message;
    return false;
  }
  return true;
}

}  // namespace kd::platform
