#include "platform/ParsePlist.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace kd::platform {
namespace {

// Thrown inside the parser only, to leave every level at once.
struct Malformed {};

// Moves to the next child element of the current one: true at its start, false at
// the end of the current element. Whitespace, comments and processing instructions
// between elements are skipped; anything else is malformed.
bool nextChild(QXmlStreamReader& xml) {
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        return true;
      case QXmlStreamReader::EndElement:
        return false;
      case QXmlStreamReader::Characters:
        if (!xml.isWhitespace()) throw Malformed{};
        break;
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
        break;
      default:
        throw Malformed{};
    }
  }
  throw Malformed{};
}

// The text of the current element, which may hold no element of its own. An entity
// that the reader cannot resolve (declared only in an external document type) makes
// the list malformed rather than silently dropping text.
QString elementText(QXmlStreamReader& xml) {
  QString text;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::Characters:
        text += xml.text();
        break;
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
        break;
      case QXmlStreamReader::EndElement:
        return text;
      default:
        throw Malformed{};
    }
  }
  throw Malformed{};
}

PlistValue readValue(QXmlStreamReader& xml, int depth);

PlistArray readArray(QXmlStreamReader& xml, int depth) {
  PlistArray array;
  while (nextChild(xml)) array.push_back(readValue(xml, depth + 1));
  return array;
}

PlistDictionary readDictionary(QXmlStreamReader& xml, int depth) {
  PlistDictionary dictionary;
  while (nextChild(xml)) {
    if (xml.name() != u"key") throw Malformed{};
    std::string key = elementText(xml).toStdString();
    if (!nextChild(xml)) throw Malformed{};
    PlistValue value = readValue(xml, depth + 1);
    const auto existing =
        std::find_if(dictionary.begin(), dictionary.end(), [&](const PlistEntry& e) { return e.key == key; });
    if (existing != dictionary.end()) {
      existing->value = std::move(value);
    } else {
      dictionary.push_back({std::move(key), std::move(value)});
    }
  }
  return dictionary;
}

std::int64_t readInteger(QXmlStreamReader& xml) {
  bool ok = false;
  const qlonglong number = elementText(xml).trimmed().toLongLong(&ok, 10);
  if (!ok) throw Malformed{};
  return number;
}

double readReal(QXmlStreamReader& xml) {
  bool ok = false;
  const double number = elementText(xml).trimmed().toDouble(&ok);
  if (!ok) throw Malformed{};
  return number;
}

QDateTime readDate(QXmlStreamReader& xml) {
  QDateTime date = QDateTime::fromString(elementText(xml).trimmed(), Qt::ISODate);
  if (!date.isValid()) throw Malformed{};
  return date.toUTC();
}

QByteArray readData(QXmlStreamReader& xml) {
  QByteArray base64 = elementText(xml).toLatin1();
  base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw Malformed{};
  return std::move(*decoded);
}

bool readTruth(QXmlStreamReader& xml, bool truth) {
  if (!elementText(xml).trimmed().isEmpty()) throw Malformed{};
  return truth;
}

PlistValue readValue(QXmlStreamReader& xml, int depth) {
  const QStringView name = xml.name();
  if (name == u"array" || name == u"dict") {
    if (depth >= kMaxPlistDepth) throw Malformed{};
    if (name == u"array") return {readArray(xml, depth)};
    return {readDictionary(xml, depth)};
  }
  if (name == u"string") return {elementText(xml).toStdString()};
  if (name == u"integer") return {readInteger(xml)};
  if (name == u"real") return {readReal(xml)};
  if (name == u"true") return {readTruth(xml, true)};
  if (name == u"false") return {readTruth(xml, false)};
  if (name == u"date") return {readDate(xml)};
  if (name == u"data") return {readData(xml)};
  throw Malformed{};
}

}  // namespace

std::optional<PlistValue> parsePlist(const QByteArray& bytes) {
  QXmlStreamReader xml(bytes);
  try {
    if (!xml.readNextStartElement() || xml.name() != u"plist") return std::nullopt;
    if (!nextChild(xml)) return std::nullopt;
    PlistValue value = readValue(xml, 0);
    if (nextChild(xml)) return std::nullopt;
    // The rest of the document must still be well-formed.
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) return std::nullopt;
    return value;
  } catch (const Malformed&) {
    return std::nullopt;
  }
}

}  // namespace kd::platform
