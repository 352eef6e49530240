/*
 * Reads the desktop entries into plain structs, then matches a window to one of them by trying
 * rules from the most to the least specific. Each rule scans the whole list before the next is
 * tried, so a weak match early in the list cannot beat a stronger one further down.
 */
#include "platform/desktop/TaskBarApps.h"

#include <QFileInfo>

// GIO's headers declare members named `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#pragma pop_macro("signals")

namespace kd::platform {

std::vector<LauncherApp> launcherApps() {
  std::vector<LauncherApp> apps;
  GList* all = g_app_info_get_all();
  for (GList* node = all; node; node = node->next) {
    if (!G_IS_DESKTOP_APP_INFO(node->data)) continue;
    GDesktopAppInfo* info = G_DESKTOP_APP_INFO(node->data);
    LauncherApp app;
    // These getters may return null, which a std::string must not be assigned; the field then
    // stays empty.
    if (const char* id = g_app_info_get_id(G_APP_INFO(info))) app.id = id;
    if (const char* path = g_desktop_app_info_get_filename(info)) app.path = path;
    if (const char* name = g_app_info_get_name(G_APP_INFO(info))) app.name = name;
    if (const char* wmClass = g_desktop_app_info_get_startup_wm_class(info)) app.startupWMClass = wmClass;
    if (const char* executable = g_app_info_get_executable(G_APP_INFO(info))) {
      // Cut to the bare file name so that it compares equal to what processExecutable gives.
      app.executable = QFileInfo(QString::fromUtf8(executable)).fileName().toStdString();
    }
    if (!app.path.empty()) apps.push_back(std::move(app));
  }
  // The caller owns both the list and a reference to each entry; the strings were copied above.
  g_list_free_full(all, g_object_unref);
  return apps;
}

// The result points into `apps`, so it lasts only while that vector is alive and unchanged. Among
// equal matches the first entry wins.
const LauncherApp* appOfWindow(const TaskButton& button, const std::vector<LauncherApp>& apps,
                               const std::function<std::string(std::int32_t)>& executableOf) {
  const auto find = [&](auto matches) -> const LauncherApp* {
    for (const LauncherApp& app : apps) {
      if (matches(app)) return &app;
    }
    return nullptr;
  };
  const auto lower = [](const std::string& s) { return QString::fromStdString(s).toLower(); };
  if (!button.gtkApplicationId.empty()) {
    if (const auto* app = find([&](const LauncherApp& a) { return a.id == button.gtkApplicationId + ".desktop"; })) {
      return app;
    }
  }
  for (const std::string* wm : {&button.wmClass, &button.wmInstance}) {
    if (wm->empty()) continue;
    if (const auto* app = find([&](const LauncherApp& a) { return a.startupWMClass == *wm; })) return app;
  }
  for (const std::string* wm : {&button.wmClass, &button.wmInstance}) {
    if (wm->empty()) continue;
    const QString id = lower(*wm) + ".desktop";
    // Ids are compared without case, so class "XTerm" finds "xterm.desktop". An entry that names a
    // StartupWMClass is passed over, having already failed to match by it.
    if (const auto* app = find([&](const LauncherApp& a) { return a.startupWMClass.empty() && lower(a.id) == id; })) {
      return app;
    }
  }
  // A pid of 0 skips this rule, as does an empty `executableOf`, which would throw if called.
  if (button.pid > 0 && executableOf) {
    const std::string program = executableOf(button.pid);
    if (!program.empty()) {
      if (const auto* app = find([&](const LauncherApp& a) { return a.executable == program; })) return app;
    }
  }
  return nullptr;
}

std::string processExecutable(std::int32_t pid) {
  const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
  return exe.symLinkTarget().isEmpty() ? std::string() : QFileInfo(exe.symLinkTarget()).fileName().toStdString();
}

}  // namespace kd::platform
