// Another room's controls in an inspector row, with the Accessibility card above them
// while the program is not trusted and the controls have something switched on that
// needs access (a badge effect, a Mail rule). The card only explains; the preview works
// without access.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace kd {

class PermissionCard;

class AccessCardPane : public QWidget {
 public:
  struct Card {
    QString detail;
    // Whether the card shows now; read on every refresh.
    std::function<bool()> due;
    std::function<void(const std::string&)> openSystemURL;
    // What keeps the program from the Dock that no permission could mend; read on every
    // refresh, none when unset.
    std::function<std::optional<std::string>()> missing;
  };

  // Takes `content`; `refreshContent` shows the store's state again in it.
  AccessCardPane(Card card, QWidget* content, std::function<void()> refreshContent, QWidget* parent = nullptr);

  // Shows or hides the card, then refreshes the content.
  void refresh();

  PermissionCard* card() const { return card_; }
  QWidget* content() const { return content_; }

 private:
  // The card, made anew when what is missing changes.
  void buildCard();

  QString detail_;
  std::function<bool()> due_;
  std::function<void(const std::string&)> openSystemURL_;
  std::function<std::optional<std::string>()> missing_;
  std::optional<std::string> cardMissing_;
  std::function<void()> refreshContent_;
  PermissionCard* card_ = nullptr;
  QWidget* content_;
};

}  // namespace kd
