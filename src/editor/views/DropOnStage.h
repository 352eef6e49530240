// For tests: drops URLs onto the preview stage's card as a file manager would.
#pragma once

#include "editor/views/PreviewStage.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kd {

inline void dropOnStage(PreviewStage& stage, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPointF centre = QRectF(stage.card()->rect()).center();
  QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(stage.card(), &enter);
  QDropEvent dropped(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(stage.card(), &dropped);
}

}  // namespace kd
