#include "artwork/import/SelfContainedSvg.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>

#include <algorithm>

namespace kd {
namespace {

// Every url(…) in `text` names an element of the document, and no style sheet is imported.
bool localUrlsOnly(QStringView text) {
  if (text.contains(u"@import", Qt::CaseInsensitive)) return false;
  for (qsizetype at = text.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
       at = text.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
    QStringView target = text.sliced(at + 4).trimmed();
    if (target.startsWith(u'"') || target.startsWith(u'\'')) target = target.sliced(1).trimmed();
    if (!target.startsWith(u'#')) return false;
  }
  return true;
}

bool isBase64Text(QStringView text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
                    u == '/' || u == '=' || u == ' ' || u == '\t' || u == '\n' || u == '\r';
    if (!ok) return false;
  }
  return true;
}

// The declared pixels of a raster image embedded as "data:<type>;base64,<payload>". Only
// that strict form is taken, so every way of decoding the URI yields the same bytes, and
// the bytes' own format decides, as it does for the renderer.
std::optional<qint64> embeddedImagePixels(QStringView uri) {
  if (!uri.startsWith(u"data:", Qt::CaseInsensitive)) return std::nullopt;
  const qsizetype comma = uri.indexOf(u',');
  if (comma < 0 || !uri.first(comma).endsWith(u";base64", Qt::CaseInsensitive)) return std::nullopt;
  const QStringView payload = uri.sliced(comma + 1);
  if (!isBase64Text(payload)) return std::nullopt;
  QByteArray bytes = QByteArray::fromBase64(payload.toLatin1());
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  if (format != "png" && format != "jpeg" && format != "gif" && format != "webp") return std::nullopt;
  const QSize size = reader.size();
  if (!size.isValid()) return std::nullopt;
  return qint64(size.width()) * size.height();
}

constexpr qint64 kManyPixels = qint64{1} << 62;

bool isReference(QStringView attributeName) { return attributeName == u"href" || attributeName.endsWith(u":href"); }

}  // namespace

std::optional<qint64> selfContainedSvgPixels(const QByteArray& svg) {
  QXmlStreamReader xml(svg);
  // As the renderer reads it: prefixes are part of the names, declared or not.
  xml.setNamespaceProcessing(false);
  qint64 pixels = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
          const QStringView value = attribute.value();
          if (isReference(attribute.qualifiedName())) {
            const QStringView target = value.trimmed();
            if (target.startsWith(u'#')) continue;
            const std::optional<qint64> embedded = embeddedImagePixels(target);
            if (!embedded) return std::nullopt;
            // Each image declares at most 2^62 pixels, so this cannot overflow.
            pixels = std::min(pixels + *embedded, kManyPixels);
          } else if (!localUrlsOnly(value)) {
            return std::nullopt;
          }
        }
        break;
      case QXmlStreamReader::Characters:
        if (!localUrlsOnly(xml.text())) return std::nullopt;
        break;
      case QXmlStreamReader::DTD:
        for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
          if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) return std::nullopt;
        }
        break;
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::EntityReference:
        return std::nullopt;
      default:
        break;
    }
  }
  if (xml.hasError()) return std::nullopt;
  return pixels;
}

}  // namespace kd
