/*
 * Turns Plank's settings, theme file and D-Bus answers into tile rectangles and slide timings. The
 * settings watch supplies a PlankSettings value; readPlank takes it, collects the items and their
 * hover positions from the bus, and gets the drawn icon size from those positions. Paddings,
 * hiding and frames are scaled by that size, so they come last. A part that fails falls back to a
 * default, drops or unplaces one item, or ends the read without a dock.
 */
#include "platform/desktop/PlankDock.h"

#include "platform/DesktopEntry.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

// GIO's headers declare members named `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <cmath>
#include <utility>

namespace kd::platform {
namespace {

constexpr const char* kPlankSchema = "net.launchpad.plank.dock.settings";
constexpr const char* kPlankSettingsPath = "/net/launchpad/plank/docks/dock1/";

// Long addresses are cut in log lines: a dock may hand over anything.
std::string shown(const std::string& text) {
  constexpr std::size_t kLongest = 120;
  return text.size() <= kLongest ? text : text.substr(0, kLongest) + "…";
}

// A nick that is not in the table gives none, which lets the caller keep the default it already
// has.
std::optional<ScreenEdge> edgeNamed(const char* name) {
  for (const auto& c : kScreenEdgeCases) {
    if (c.raw == name) return c.value;
  }
  return std::nullopt;
}

}  // namespace

// ---- settings

struct PlankSettingsWatch::Impl {
  // Stays null when the schema is not installed; both read() and the destructor test it.
  GSettings* settings = nullptr;
  gulong handler = 0;
  std::function<void()> changed;
};

PlankSettingsWatch::PlankSettingsWatch(std::function<void()> changed) : impl_(std::make_unique<Impl>()) {
  impl_->changed = std::move(changed);
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  // GSettings aborts the process when asked for a schema that is not installed, so it is looked up
  // first. TRUE searches the parent sources as well.
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kPlankSchema, TRUE) : nullptr;
  if (!schema) return;
  impl_->settings = g_settings_new_full(schema, nullptr, kPlankSettingsPath);
  // The settings object holds its own reference to the schema, so the one from the lookup can go
  // at once.
  g_settings_schema_unref(schema);
  // GSettings promises this signal only for keys that were read while a handler was connected, so
  // read() has to run at least once before changes can be relied on to arrive.
  impl_->handler = g_signal_connect(impl_->settings, "changed", G_CALLBACK(+[](GSettings*, gchar*, gpointer data) {
                                      auto* impl = static_cast<Impl*>(data);
                                      if (impl->changed) impl->changed();
                                    }),
                                    impl_.get());
}

PlankSettingsWatch::~PlankSettingsWatch() {
  if (!impl_->settings) return;
  // The handler holds a bare pointer to Impl, which is freed right after this body, so it is
  // disconnected before the reference is dropped: the object could live on through another
  // reference.
  g_signal_handler_disconnect(impl_->settings, impl_->handler);
  g_object_unref(impl_->settings);
}

// Starts from the struct's defaults and overwrites them one by one, so without a settings object
// the caller gets the defaults unchanged.
PlankSettings PlankSettingsWatch::read() const {
  PlankSettings result;
  GSettings* s = impl_->settings;
  if (!s) return result;
  result.iconSize = g_settings_get_int(s, "icon-size");
  result.zoom = g_settings_get_boolean(s, "zoom-enabled");
  gchar* text = g_settings_get_string(s, "theme");
  // g_settings_get_string hands over a new string, so each one is copied into the result and then
  // freed.
  result.theme = text;
  g_free(text);
  // Plank keeps the position and hide mode as enumerations, read as their nicks.
  text = g_settings_get_string(s, "position");
  // An unknown nick leaves the position at the bottom edge.
  if (const auto edge = edgeNamed(text)) result.position = *edge;
  g_free(text);
  text = g_settings_get_string(s, "hide-mode");
  result.hideMode = text;
  g_free(text);
  return result;
}

PlankTheme plankTheme(const std::string& theme) {
  PlankTheme result;
  const QString name = QString::fromStdString(theme);
  // The name becomes part of a path below, so one that could lead out of the themes folder, such
  // as "../other", is refused and gives the defaults.
  if (name.isEmpty() || name.contains('/') || name.startsWith('.')) return result;
  const QString file =
      QStandardPaths::locate(QStandardPaths::GenericDataLocation, "plank/themes/" + name + "/dock.theme");
  // locate() answers an empty string when no data folder has the file. A file above the size limit
  // is not parsed at all.
  if (file.isEmpty() || QFileInfo(file).size() > kMaxDesktopEntryBytes) return result;
  GKeyFile* keys = g_key_file_new();
  if (g_key_file_load_from_file(keys, file.toLocal8Bit().constData(), G_KEY_FILE_NONE, nullptr)) {
    // Each row ties a key to the field it fills and to the range its value must lie in, both ends
    // included.
    const struct {
      const char* group;
      const char* key;
      double* value;
      double least, most;
    } fields[] = {
        {"PlankDockTheme", "BottomPadding", &result.bottomPadding, -100, 100},
        {"PlankDockTheme", "TopPadding", &result.topPadding, -100, 100},
        {"PlankDockTheme", "ItemPadding", &result.itemPadding, -100, 100},
        {"PlankDockTheme", "IconShadowSize", &result.iconShadowSize, 0, 100},
        {"PlankDockTheme", "HideTime", &result.hideTime, 0, 10000},
        {"PlankDockTheme", "FadeOpacity", &result.fadeOpacity, 0, 1},
        {"PlankTheme", "LineWidth", &result.lineWidth, 0, 100},
        {"PlankTheme", "BottomRoundness", &result.bottomRoundness, 0, 1000},
    };
    for (const auto& field : fields) {
      GError* error = nullptr;
      const double read = g_key_file_get_double(keys, field.group, field.key, &error);
      // A missing key or a text that is no number sets the error. In that case, and for a value
      // out of range, the default stays: a FadeOpacity of 1.5 is refused and remains 1.
      if (!error && std::isfinite(read) && read >= field.least && read <= field.most) *field.value = read;
      g_clear_error(&error);
    }
  }
  g_key_file_free(keys);
  return result;
}

PlankHiding plankHiding(const PlankTheme& theme, int iconSize) {
  // All zeros mean no slide; plankSlideSeconds answers 0 for them.
  if (theme.fadeOpacity < 1) return {};
  // Plank keeps whole pixels of each part, and lets a background that reaches behind the
  // icons (a negative top) count for nothing.
  const int line = static_cast<int>(theme.lineWidth);
  // Truncated toward zero before the outline is added: at 48 pixels, a top padding of -11 gives
  // -52.8, so -52, and with a line of 1 the top is -50.
  const int top = 2 * line + static_cast<int>(theme.topPadding / 10 * iconSize);
  const int bottom = (theme.bottomRoundness > 0 ? 2 * line : 0) + plankPadding(theme.bottomPadding, iconSize);
  const int shadow = static_cast<int>(std::ceil(theme.iconShadowSize / 10 * iconSize));
  // The part of the shadow that the top padding does not already cover. At 48 pixels a shadow size
  // of 1 gives 4.8, rounded up to 5; a top of 4 leaves 1 pixel above, a negative top leaves all 5.
  const int shadowAbove = top < 0 ? shadow : std::max(shadow - top, 0);
  const int thickness = iconSize + std::max(top, 0) + bottom;
  return {static_cast<double>(thickness), static_cast<double>(thickness + shadowAbove), theme.hideTime / 1000};
}

// Runs the easing backwards, from pixels still shown to time. With a thickness of 64 and 0.25 s,
// 56 pixels shown means 8/64 is away, whose cube root is 0.5: 0.125 s into the slide either way.
double plankSlideSeconds(const PlankHiding& hiding, bool hides, int thickness) {
  if (hiding.thickness <= 0) return 0;
  // Hiding, the share away from the screen eases in with the cube of the time; showing,
  // the share still away eases out with the cube of the time left.
  const auto secondsWhenShown = [&](double shown) {
    const double away = std::clamp(1 - shown / hiding.thickness, 0.0, 1.0);
    return (hides ? std::cbrt(away) : 1 - std::cbrt(away)) * hiding.seconds;
  };
  // A count of 56 whole pixels covers everything from 56 up to 57. Hiding passes 57 first (about
  // 0.12 s in the example), showing passes 56 first (0.125 s), so the smaller time is the earliest
  // moment in both directions.
  return std::min(secondsWhenShown(thickness), secondsWhenShown(thickness + 1));
}

// ---- one read

PlankReading readPlank(const QDBusConnection& bus, const PlankSettings& settings, const ScreenLayout& screens,
                       const DockWindowFrame& dockWindow, std::chrono::milliseconds callTimeout,
                       std::chrono::milliseconds budget) {
  using Clock = std::chrono::steady_clock;
  // Fixed once for the whole read, so slow answers early on shorten the waits of the later calls.
  const Clock::time_point deadline = Clock::now() + budget;
  PlankReading reading;
  bool overBudget = false;
  // One call sent, to wait at most the call's time-out and never past the deadline;
  // none, said in the problems, once the deadline has passed.
  const auto send = [&](const QDBusMessage& message) -> std::optional<QDBusPendingCall> {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      // Only the first call past the deadline adds the line, however many items are still to be
      // asked.
      if (std::exchange(overBudget, true) == false) {
        reading.problems.push_back({"Plank's items took longer than " + std::to_string(budget.count()) +
                                    " ms; the rest are left without a place"});
      }
      return std::nullopt;
    }
    ++reading.calls;
    // With 300 ms left and a call time-out of 500 ms, the call gets 300. The test above also keeps
    // zero and negative values away from Qt, which takes -1 as its own default time-out.
    return bus.asyncCall(message, static_cast<int>(std::min(left, callTimeout).count()));
  };
  // Its answer; none for no answer in time or an error, said in the problems.
  const auto receive = [&](QDBusPendingCall& pending, const char* member) -> std::optional<QList<QVariant>> {
    // Blocks this thread. A time-out comes back as an error message too, so the one test on the
    // type covers both failures.
    pending.waitForFinished();
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) {
      reading.problems.push_back(
          {std::string("Plank's ") + member + " failed: " + shown(reply.errorMessage().toStdString())});
      return std::nullopt;
    }
    return reply.arguments();
  };
  const auto call = [&](const QDBusMessage& message) -> std::optional<QList<QVariant>> {
    auto pending = send(message);
    return pending ? receive(*pending, message.member().toUtf8().constData()) : std::nullopt;
  };
  const auto itemsCall = [](const char* member) {
    return QDBusMessage::createMethodCall(kPlankService, kPlankPath, kPlankInterface, member);
  };

  const auto owner = call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "GetConnectionUnixProcessID")
                          << QString(kPlankService));
  // Without an owner of the name the bus answers with an error, so a Plank that is not running
  // ends the read here, without a dock and before its items are asked for.
  if (!owner || owner->isEmpty()) return reading;
  DockLayout dock;
  dock.pid = static_cast<std::int32_t>(owner->front().toUInt());
  // Holds until a placed item tells the edge it is really on.
  dock.edge = settings.position;

  QStringList uris;
  // Pinned applications come before running ones, and dock.items keeps this order.
  for (const char* member : {"GetPersistentApplications", "GetTransientApplications"}) {
    const auto list = call(itemsCall(member));
    if (!list) return reading;
    // The type is compared because QVariant would quietly turn a lone string into a list of one.
    if (list->size() != 1 || list->front().userType() != QMetaType::QStringList) {
      reading.problems.push_back({std::string("Plank's ") + member + " answered no list of addresses"});
      return reading;
    }
    uris += list->front().toStringList();
    // Tested after each list, so an overlong first list stops the read before the second is asked
    // for.
    if (static_cast<std::size_t>(uris.size()) > kMaxDockItems) {
      reading.problems.push_back({"Plank lists more than " + std::to_string(kMaxDockItems) +
                                  " items; no dock holds that many, so none is followed"});
      return reading;
    }
  }

  // Every hover position is asked before the first answer is read, so that the round
  // trips overlap.
  std::vector<std::pair<DockLayoutItem, std::optional<QDBusPendingCall>>> asked;
  for (const QString& uri : uris) {
    const QUrl url(uri);
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty() || !path.endsWith(".desktop") || !QFileInfo(path).isFile()) {
      reading.problems.push_back({"Plank's item " + shown(uri.toStdString()) + " names no desktop file; left out"});
      continue;
    }
    const DesktopEntryReading entry = readDesktopEntry(path.toStdString());
    DockLayoutItem item;
    item.desktopId = desktopFileId(uri.toStdString());
    item.path = path.toStdString();
    // Without a readable entry the title is the file name less its last suffix:
    // "org.example.App.desktop" gives "org.example.App".
    item.title = entry.entry ? entry.entry->name : QFileInfo(path).completeBaseName().toStdString();
    // After the deadline send() gives none, yet the item is still recorded, so it stays in the
    // dock without a frame.
    asked.emplace_back(std::move(item), send(itemsCall("GetHoverPosition") << uri));
  }
  // Where each item's centre is along the dock, on which edge; none for no place.
  std::vector<std::optional<std::pair<QPoint, ScreenEdge>>> hovers;
  std::vector<int> centres;
  for (auto& [item, pending] : asked) {
    const auto hover = pending ? receive(*pending, "GetHoverPosition") : std::nullopt;
    // The answer must hold four values: x, y, the edge's number, and whether the place counts.
    const auto edge = hover && hover->size() == 4 ? edgeFromGtkPosition(hover->at(2).toInt()) : std::nullopt;
    // An edge exists only when there were four values, so reading the last one here is within
    // range.
    const bool placed = edge && hover->at(3).toBool();
    // No answer at all is a problem said already.
    if (hover && !placed) reading.problems.push_back({"Plank gave no place for " + shown(item.path)});
    if (!placed) {
      // The empty entry keeps hovers[i] in step with asked[i], which the last loop relies on.
      hovers.emplace_back();
      continue;
    }
    const QPoint point(hover->at(0).toInt(), hover->at(1).toInt());
    hovers.emplace_back(std::pair{point, *edge});
    // The last placed item decides the dock's edge. The centre kept for the icon size is x on a
    // horizontal dock and y otherwise.
    dock.edge = *edge;
    centres.push_back(dock.horizontal() ? point.x() : point.y());
  }
  const PlankTheme theme = plankTheme(settings.theme);
  const int iconSize = plankDrawnIconSize(centres, settings.iconSize, theme.itemPadding);
  const int padding = plankPadding(theme.bottomPadding, iconSize);
  reading.hiding = plankHiding(theme, iconSize);
  // The callback may be empty; the whole screen then serves as the area, as it does when the
  // window touches another screen only.
  const std::optional<QRect> window = dockWindow ? dockWindow(dock.pid) : std::nullopt;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    DockLayoutItem& item = asked[i].first;
    if (hovers[i]) {
      // Named rather than bound: some compilers refuse a structured binding in a lambda.
      const QPoint point = hovers[i]->first;
      const ScreenEdge edge = hovers[i]->second;
      const auto screen = std::find_if(screens.screens.begin(), screens.screens.end(),
                                       [&](const QRect& s) { return s.contains(point); });
      // Plank keeps its window inside the screen's work area, beside the panels'.
      const QRect area = screen == screens.screens.end()         ? QRect()
                         : window && screen->intersects(*window) ? screen->intersected(*window)
                                                                 : *screen;
      // A point on no screen leaves both the area and the frame null.
      const QRectF frame = area.isNull() ? QRectF() : plankTileFrame(edge, point, area, iconSize, padding);
      if (!plausibleTileFrame(frame, screens.screens)) {
        // Said once per item: a dock on the move places it somewhere else on each read.
        reading.problems.push_back({"Plank placed " + shown(item.path) + " at (" + std::to_string(point.x()) + ", " +
                                        std::to_string(point.y()) + "), on no screen; left without a place",
                                    "on no screen: " + item.path});
      } else {
        // Moves the frame from global coordinates to the primary screen's: with that screen at
        // (1920, 0), a left edge at 2000 becomes 80.
        item.frame = frame.translated(-QPointF(screens.primaryOrigin));
      }
    }
    // Items without a place are kept as well, with the frame they were created with.
    dock.items.push_back(std::move(item));
  }
  reading.dock = std::move(dock);
  return reading;
}

}  // namespace kd::platform
