/*
 * Fills a titled window with a centred, word-wrapped label, which itself holds the text: text()
 * and setText() read and write it directly, with no second copy.
 */
#include "app/PlaceholderScene.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kd {

PlaceholderScene::PlaceholderScene(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent), label_(new QLabel(text, this)) {
  setWindowTitle(title);
  setMinimumSize(480, 320);
  auto* layout = new QVBoxLayout(this);
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  layout->addWidget(label_);
}

QString PlaceholderScene::text() const { return label_->text(); }
void PlaceholderScene::setText(const QString& text) { label_->setText(text); }

}  // namespace kd
