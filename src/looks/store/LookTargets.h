// The applications the looks sheet offers a look to: the candidates in canonical form
// (links resolved, paths cleaned), each bundle once, without the excluded ones and
// without anything that is not an existing application bundle.
#pragma once

#include "platform/PlistValue.h"

#include <QUrl>

#include <vector>

namespace kd {

// The applications kept in the Dock, from its preference domain's "persistent-apps";
// entries of another shape are skipped.
std::vector<QUrl> dockApplications(const platform::PlistDictionary& dock);

// The candidates, in order, that are application bundles ("app", exactly) or desktop
// entries ("desktop") existing on disk, each listed once at its first place and none of
// them excluded.
std::vector<QUrl> lookTargets(const std::vector<QUrl>& candidates, const std::vector<QUrl>& excluded);

}  // namespace kd
