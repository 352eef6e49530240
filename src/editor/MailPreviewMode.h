// The Mail animation the editor's stage plays ("idle", "compose", "arrival", "fetch"): the
// editor's own state, which the Mail pane's galleries and switches set. Picking an
// envelope returns it to the idle envelope; picking a writing style shows it composing.
#pragma once

#include <QObject>
#include <QString>

namespace kd {

class MailPreviewMode : public QObject {
  Q_OBJECT

 public:
  const QString& mode() const { return mode_; }
  void setMode(const QString& mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    emit changed();
  }

 signals:
  void changed();

 private:
  QString mode_ = QStringLiteral("idle");
};

}  // namespace kd
