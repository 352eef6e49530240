// Whether an SVG document draws only from itself. The SVG renderer follows a document's
// references on its own: an image element naming a file reads that file (outside a
// package, a FIFO that never answers, the document itself without end), a linked style
// sheet is read from disk, and an SVG embedded as data is rendered with the same freedom.
// Documents from outside the program are checked here before anything renders them.
#pragma once

#include <QByteArray>

#include <optional>

namespace kd {

// The pixels of the raster images `svg` embeds (base64 data: URIs of PNG, JPEG, GIF or
// WebP images, at their declared sizes), when everything the document references is an
// element of its own. None when it reaches outside itself or cannot be told: a reference
// to a file or URL, an embedded image of another kind (an SVG among them), a processing
// instruction (a linked style sheet), an imported style sheet, an external entity, or a
// document that is not well-formed XML.
std::optional<qint64> selfContainedSvgPixels(const QByteArray& svg);

}  // namespace kd
