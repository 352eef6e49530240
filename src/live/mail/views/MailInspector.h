// The Mail live icon's switches: writing on the letter while composing, stacking
// envelopes when mail arrives (with the strength of its highlight) and the animation
// while Mail checks for mail. Each change writes the whole options through the binding
// and switches the editor's preview to the animation being edited ("compose",
// "arrival", "fetch", or "idle" when it was switched off). Showing the panel changes
// nothing; the owner calls refresh() when the options change elsewhere.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/mail/records/MailOptions.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace kd {

class MailInspector : public QWidget {
 public:
  MailInspector(Binding<MailOptions> options, Binding<QString> preview, QWidget* parent = nullptr);

  void refresh();

  QCheckBox* compose() const { return compose_; }
  QCheckBox* arrival() const { return arrival_; }
  QWidget* highlightRow() const { return highlightRow_; }
  QSlider* highlight() const { return highlight_; }
  QComboBox* checking() const { return checking_; }
  QLabel* checkingCaption() const { return checkingCaption_; }

 private:
  void write(const MailOptions& options, const QString& mode);

  Binding<MailOptions> options_;
  Binding<QString> preview_;
  QCheckBox* compose_;
  QCheckBox* arrival_;
  QWidget* highlightRow_;
  QSlider* highlight_;
  QComboBox* checking_;
  QLabel* checkingCaption_;
};

}  // namespace kd
