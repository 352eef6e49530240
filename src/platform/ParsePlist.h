// The reader of XML property lists.
#pragma once

#include "platform/PlistValue.h"

#include <QByteArray>

#include <optional>

namespace kd::platform {

// Arrays and dictionaries nested deeper than this make a list unreadable, so a
// hostile file cannot exhaust the stack.
inline constexpr int kMaxPlistDepth = 64;

// The value inside the <plist> root of an XML property list; none when the text is
// not well-formed XML, breaks the property-list grammar, holds a number, date or
// Base64 text that does not parse, or nests deeper than kMaxPlistDepth. Entities of
// a document type declaration expand only within Qt's expansion limit.
std::optional<PlistValue> parsePlist(const QByteArray& xml);

}  // namespace kd::platform
