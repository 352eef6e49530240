#include "platform/DesktopEntry.h"

#include <QList>

#include <algorithm>
#include <vector>

namespace kd::platform {
namespace {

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

std::string execProgram(std::string_view exec) {
  exec = trimmed(exec);
  std::string program;
  if (exec.empty() || exec.front() != '"') {
    return std::string(exec.substr(0, exec.find_first_of(" \t")));
  }
  for (std::size_t i = 1; i < exec.size(); ++i) {
    if (exec[i] == '"') return program;
    if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
    program += exec[i];
  }
  return {};  // an unterminated quote names no program
}

}  // namespace kd::platform
