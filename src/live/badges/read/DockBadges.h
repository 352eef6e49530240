// The numeric Dock badges of chosen applications, read from the real dock's layout while
// one is followed, else from the Dock's accessibility tree. Stateless; may run on any
// thread. Callers check accessibility trust first (untrusted, every read of the tree
// fails and the result is empty; a followed real dock needs no permission).
#pragma once

#include <QLocale>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace kd {

namespace platform {
struct DesktopServices;
}  // namespace platform

// For each requested bundle path or desktop entry (symbolic links resolved) found on the
// Dock: its badge count, 0 for a tile without a badge. No entry for a path not on the
// Dock, nor for a badge that is not a plain number ("99+", a dot, "!") or whose read
// failed. Digits may be grouped with `locale`'s grouping separator ("," when it has
// none). The app switcher's list is never read. Each request to the Dock's tree waits at
// most 0.2 s.
std::map<std::string, std::int64_t> numericBadges(const platform::DesktopServices& desktop,
                                                  const std::set<std::string>& paths, const QLocale& locale);

// The count a badge label stands for: a number when the label is only decimal digits and
// grouping separators and parses as one; 0 for an empty label; nothing for another label,
// and removeEntry when it is only separators or does not fit.
struct BadgeLabel {
  enum class Kind { count, notNumeric, removeEntry } kind = Kind::notNumeric;
  std::int64_t count = 0;

  bool operator==(const BadgeLabel&) const = default;
};
BadgeLabel readBadgeLabel(const std::string& label, const QLocale& locale);

}  // namespace kd
