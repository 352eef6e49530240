// The form that offers the user's own artwork to the shared icon library: name, credit,
// tags and the rights confirmation, sent for review and remembered once confirmed.
#pragma once

#include "library/Contribution.h"
#include "library/LibraryRequest.h"

#include <QDialog>
#include <QPointer>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QPushButton;

namespace kd {

class AppIconRewards;
class UserDefaults;

class ContributionView : public QDialog {
  Q_OBJECT
 public:
  // `artwork` is the PNG offered, `appTags` the edited app's library tags, `name` the
  // proposed icon name.
  ContributionView(QByteArray artwork, const std::vector<std::string>& appTags, const std::string& name,
                   LibraryService service, UserDefaults& defaults, AppIconRewards& rewards, QWidget* parent = nullptr);
  ~ContributionView() override;

  // Sends the form for review; the outcome shows in the form.
  void submit();

  bool busy() const { return busy_; }
  bool sent() const { return sent_; }
  // The receipt token of every attempt from this form.
  const QString& token() const { return token_; }
  QString message() const;
  bool submitAllowed() const;

  QLineEdit* nameField() const { return name_; }
  QLineEdit* designerField() const { return designer_; }
  QLineEdit* creditField() const { return credit_; }
  QLineEdit* tagsField() const { return tags_; }
  QCheckBox* rightsSwitch() const { return confirmed_; }
  QPushButton* submitButton() const { return submit_; }
  QPushButton* closeButton() const { return close_; }

  // Closing is refused while a submission is under way.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void update();

  QByteArray data_;
  LibraryService service_;
  UserDefaults& defaults_;
  AppIconRewards& rewards_;
  QString token_;
  bool busy_ = false;
  bool sent_ = false;
  QPointer<QNetworkReply> reply_;

  QWidget* fields_;
  QLineEdit* name_;
  QLineEdit* designer_;
  QLineEdit* credit_;
  QLineEdit* tags_;
  QCheckBox* confirmed_;
  QLabel* message_;
  QPushButton* close_;
  QPushButton* submit_;
};

}  // namespace kd
