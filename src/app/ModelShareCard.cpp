/*
 * Wraps the store in two callbacks that read it afresh on each call, so the source keeps no copy
 * and follows later edits. One lists ids and the other builds the subjects, and both put AI
 * profiles before local apps.
 */
#include "app/ModelShareCard.h"

#include "artwork/compositor/StyleArtwork.h"
#include "finish/LocalAppArtwork.h"
#include "live/ai/live/ProductInstallation.h"
#include "live/ai/store/AiStore.h"
#include "model/Model.h"
#include "platform/desktop/System.h"

#include <QDateTime>

namespace kd {

sharing::CollectionSource modelCollection(const Model& model, const Renderers& renderers) {
  return {.ids =
              [&model] {
                std::vector<QUuid> ids;
                for (const LiveProfile& profile : model.profiles()) ids.push_back(profile.id);
                for (const LocalApp& app : model.localApps()) ids.push_back(app.id);
                return ids;
              },
          .subjects =
              [&model, &renderers] {
                const platform::InstalledApps& apps = model.system().installedApps;
                const platform::SystemPlaces& places = model.system().places;
                // Taken once, so that all profiles in one pass are judged at the same instant.
                const QDateTime now = QDateTime::currentDateTime();
                std::vector<sharing::CollectionSubject> subjects;
                for (const LiveProfile& profile : model.profiles()) {
                  const auto row = model.ai().nativeRows().find(profile.id);
                  // A profile with no row gets an empty reading and still becomes a subject, just
                  // without a percentage.
                  const std::optional<Reading> reading =
                      row == model.ai().nativeRows().end() ? std::nullopt : std::optional(row->second);
                  // The percentage is passed on only while the reading is valid at now, but the
                  // countdown is given the reading either way.
                  subjects.push_back({.id = profile.id,
                                      .profile = profile,
                                      .base = base(profile.style, profile.product, std::nullopt,
                                                   [&](Product product) { return productBase(product, apps, places); }),
                                      .reading = reading && reading->valid(now) ? reading->percent : std::nullopt,
                                      .countdown = WeeklyCountdown::forReading(profile.style, reading, now)});
                }
                for (const LocalApp& app : model.displayedLocalApps()) {
                  subjects.push_back({.id = app.id, .app = app, .base = LocalAppArtwork(app, renderers).base()});
                }
                return subjects;
              }};
}

}  // namespace kd
