// Buttons, check boxes and menu items take an ampersand as the mark of their keyboard
// mnemonic; a label made from text (an app's or a look's name, "Save & Preview…") must
// double it to show it.
#pragma once

#include <QString>

#include <string>

namespace kd {

// The label that shows `text` exactly as written.
inline QString labelText(QString text) { return text.replace(QStringLiteral("&"), QStringLiteral("&&")); }
inline QString labelText(const std::string& text) { return labelText(QString::fromStdString(text)); }

// What a label shows: its mnemonic marks gone, a doubled ampersand shown once.
inline QString shownLabel(const QString& label) {
  QString shown;
  shown.reserve(label.size());
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label[i] == u'&' && i + 1 < label.size()) ++i;
    shown.append(label[i]);
  }
  return shown;
}

}  // namespace kd
