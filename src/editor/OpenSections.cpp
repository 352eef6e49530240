/*
 * Keeps the open row titles in one list in order of opening; reveal closes a title before
 * appending it, so none is listed twice.
 */
#include "editor/OpenSections.h"

#include <algorithm>

namespace kd {

bool OpenSections::isOpen(const std::string& title) const { return std::ranges::find(titles_, title) != titles_.end(); }

void OpenSections::reveal(const std::string& title) {
  close(title);
  titles_.push_back(title);
}

void OpenSections::close(const std::string& title) { std::erase(titles_, title); }

void OpenSections::toggle(const std::string& title) {
  if (isOpen(title)) {
    close(title);
  } else {
    reveal(title);
  }
}

}  // namespace kd
