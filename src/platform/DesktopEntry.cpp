#include "platform/DesktopEntry.h"

#include "platform/ReadRegularFile.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace kd::platform {
namespace {

// Desktop entries larger than this are refused.
constexpr qint64 kMaxDesktopEntryBytes = 1 << 20;

// The field codes of the standard, the deprecated ones included; opened with no
// files, each is removed.
constexpr std::string_view kFieldCodes = "fFuUdDnNickvm";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string unescaped(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    switch (const char next = value[++i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      default:
        text += '\\';
        text += next;
    }
  }
  return text;
}

// The localised keys that match `locale`, best first.
std::vector<std::string> localeMatches(std::string_view locale) {
  const auto at = locale.find('@');
  const std::string_view modifier = at == std::string_view::npos ? std::string_view() : locale.substr(at);
  const std::string_view langCountry = locale.substr(0, at);
  const auto underscore = langCountry.find('_');
  const std::string_view lang = langCountry.substr(0, underscore);
  std::vector<std::string> matches;
  if (lang.empty()) return matches;
  if (underscore != std::string_view::npos && !modifier.empty())
    matches.push_back(std::string(langCountry) + std::string(modifier));
  if (underscore != std::string_view::npos) matches.emplace_back(langCountry);
  if (!modifier.empty()) matches.push_back(std::string(lang) + std::string(modifier));
  matches.emplace_back(lang);
  return matches;
}

// The words of an Exec value with their quoting undone: spaces, tabs and new lines
// separate them; a double-quoted part keeps them and takes \" \` \$ \\ as escapes.
// None for an unterminated quote.
std::optional<std::vector<std::string>> unquotedWords(std::string_view exec) {
  constexpr std::string_view kEscaped = "\"`$\\";
  std::vector<std::string> words;
  bool inWord = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      inWord = false;
      continue;
    }
    if (!inWord) words.emplace_back();
    inWord = true;
    if (c != '"') {
      words.back() += c;
      continue;
    }
    for (++i;; ++i) {
      if (i == exec.size()) return std::nullopt;
      if (exec[i] == '"') break;
      if (exec[i] == '\\' && i + 1 < exec.size() && kEscaped.find(exec[i + 1]) != std::string_view::npos) ++i;
      words.back() += exec[i];
    }
  }
  return words;
}

// The word with its field codes removed and "%%" read as "%"; none for a code the
// standard does not list.
std::optional<std::string> withoutFieldCodes(std::string_view word) {
  std::string argument;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      argument += word[i];
      continue;
    }
    if (++i == word.size()) return std::nullopt;
    if (word[i] == '%') {
      argument += '%';
    } else if (kFieldCodes.find(word[i]) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return argument;
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray& text, std::string_view locale) {
  const std::vector<std::string> matches = localeMatches(locale);
  std::size_t nameRank = matches.size() + 1;  // lower is better
  std::optional<DesktopEntry> entry;
  bool inGroup = false;
  for (const QByteArray& rawLine : text.split('\n')) {
    const std::string_view line = trimmed(std::string_view(rawLine.constData(), rawLine.size()));
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inGroup = line == "[Desktop Entry]";
      if (inGroup && !entry) entry.emplace();
      continue;
    }
    const auto equals = line.find('=');
    if (!inGroup || equals == std::string_view::npos) continue;
    std::string_view key = trimmed(line.substr(0, equals));
    const std::string value = unescaped(trimmed(line.substr(equals + 1)));
    std::string_view keyLocale;
    if (const auto bracket = key.find('['); bracket != std::string_view::npos && key.back() == ']') {
      keyLocale = key.substr(bracket + 1, key.size() - bracket - 2);
      key = key.substr(0, bracket);
    }
    if (key == "Name") {
      // Plain Name ranks after every matching locale; other locales never count.
      const auto match = std::find(matches.begin(), matches.end(), keyLocale);
      if (!keyLocale.empty() && match == matches.end()) continue;
      const std::size_t rank = keyLocale.empty() ? matches.size() : static_cast<std::size_t>(match - matches.begin());
      if (rank <= nameRank) {
        nameRank = rank;
        entry->name = value;
      }
    } else if (!keyLocale.empty()) {
      continue;
    } else if (key == "Type") {
      entry->type = value;
    } else if (key == "Icon") {
      entry->icon = value;
    } else if (key == "Exec") {
      entry->exec = value;
    } else if (key == "Hidden") {
      entry->hidden = value == "true";
    } else if (key == "NoDisplay") {
      entry->noDisplay = value == "true";
    }
  }
  return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const std::string& path, std::string_view locale) {
  const auto bytes = readRegularFile(path, kMaxDesktopEntryBytes);
  if (!bytes) return std::nullopt;
  return parseDesktopEntry(*bytes, locale);
}

std::optional<std::vector<std::string>> execArguments(std::string_view exec) {
  const auto words = unquotedWords(exec);
  if (!words) return std::nullopt;
  std::vector<std::string> arguments;
  for (const std::string& word : *words) {
    auto argument = withoutFieldCodes(word);
    if (!argument) return std::nullopt;
    if (!argument->empty() || word.empty()) arguments.push_back(std::move(*argument));
  }
  return arguments;
}

std::string execProgram(std::string_view exec) {
  const auto arguments = execArguments(exec);
  return arguments && !arguments->empty() ? arguments->front() : std::string();
}

}  // namespace kd::platform
