// The inspector's open rows, by title, most recently opened last. View state only: it
// lives as long as the editor window and survives selection changes, so a row that
// vanishes for one selection comes back open for the next.
#pragma once

#include <string>
#include <vector>

namespace kd {

class OpenSections {
 public:
  bool isOpen(const std::string& title) const;
  // Opens the row as the most recent one (moving it to the end if it was open).
  void reveal(const std::string& title);
  void close(const std::string& title);
  // Closes an open row, else reveals it.
  void toggle(const std::string& title);
  void clear() { titles_.clear(); }
  const std::vector<std::string>& titles() const { return titles_; }

 private:
  std::vector<std::string> titles_;
};

}  // namespace kd
