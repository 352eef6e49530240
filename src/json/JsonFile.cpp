#include "json/JsonFile.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/error.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/value_stack.hpp>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace kd {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Builds the same tree as Boost.JSON's own parser, but reads every number with a
// fraction or an exponent from its text, correctly rounded: Boost.JSON 1.81 reads
// about one such number in ten a unit in the last place off, so values would change
// each time a file is written and read again.
struct DocumentHandler {
  static constexpr std::size_t max_object_size = boost::json::object::max_size();
  static constexpr std::size_t max_array_size = boost::json::array::max_size();
  static constexpr std::size_t max_key_size = boost::json::string::max_size();
  static constexpr std::size_t max_string_size = boost::json::string::max_size();

  boost::json::value_stack st;
  // The start of a number that was split between two pieces of text.
  std::string numberStart;

  bool on_document_begin(error_code&) { return true; }
  bool on_document_end(error_code&) { return true; }
  bool on_object_begin(error_code&) { return true; }
  bool on_object_end(std::size_t n, error_code&) {
    st.push_object(n);
    return true;
  }
  bool on_array_begin(error_code&) { return true; }
  bool on_array_end(std::size_t n, error_code&) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(string_view s, std::size_t, error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_key(string_view s, std::size_t, error_code&) {
    st.push_key(s);
    return true;
  }
  bool on_string_part(string_view s, std::size_t, error_code&) {
    st.push_chars(s);
    return true;
  }
  bool on_string(string_view s, std::size_t, error_code&) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(string_view s, error_code&) {
    numberStart.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, string_view, error_code&) {
    numberStart.clear();
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, string_view, error_code&) {
    numberStart.clear();
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, string_view s, error_code&) {
    std::string_view text(s.data(), s.size());
    if (!numberStart.empty()) text = numberStart.append(text);
    double exact = 0;
    // Out of range, the parser's own value (an infinity or zero) stands.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), exact);
    st.push_double(result.ec == std::errc() ? exact : d);
    numberStart.clear();
    return true;
  }
  bool on_bool(bool b, error_code&) {
    st.push_bool(b);
    return true;
  }
  bool on_null(error_code&) {
    st.push_null();
    return true;
  }
  bool on_comment_part(string_view, error_code&) { return true; }
  bool on_comment(string_view, error_code&) { return true; }
};

// Parses one document from text handed in pieces, into an arena of its own so that
// the parsed tree is freed in one step.
class DocumentParser {
 public:
  explicit DocumentParser(InvalidUtf8 invalidUtf8 = InvalidUtf8::refuse) : parser_(options(invalidUtf8)) {
    parser_.handler().st.reset(boost::json::make_shared_resource<boost::json::monotonic_resource>());
  }

  void write(std::string_view text) {
    error_code error;
    const std::size_t used = parser_.write_some(true, text.data(), text.size(), error);
    if (!error && used < text.size()) error = boost::json::error::extra_data;
    if (error) fail(error);
  }

  JsonValue finish() {
    error_code error;
    parser_.write_some(false, nullptr, 0, error);
    if (error) fail(error);
    return parser_.handler().st.release();
  }

 private:
  static boost::json::parse_options options(InvalidUtf8 invalidUtf8) {
    boost::json::parse_options options;
    options.max_depth = 64;
    options.allow_invalid_utf8 = invalidUtf8 == InvalidUtf8::keep;
    return options;
  }
  [[noreturn]] static void fail(const boost::system::error_code& error) {
    throw JsonError("not valid JSON (" + error.message() + ")");
  }

  boost::json::basic_parser<DocumentHandler> parser_;
};

}  // namespace

JsonValue parseJson(std::string_view text, InvalidUtf8 invalidUtf8) {
  DocumentParser parser(invalidUtf8);
  parser.write(text);
  return parser.finish();
}

JsonValue readJsonDocument(const std::string& path) {
  DocumentParser parser;
  readFileChunks(path, [&](std::string_view chunk) { parser.write(chunk); });
  return parser.finish();
}

namespace {

void writeSorted(JsonWriter& w, const JsonValue& v) {
  if (const auto* object = v.if_object()) {
    std::vector<const boost::json::key_value_pair*> members;
    members.reserve(object->size());
    for (const auto& member : *object) members.push_back(&member);
    std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    w.beginObject();
    for (const auto* member : members) {
      w.key(member->key());
      writeSorted(w, member->value());
    }
    w.endObject();
  } else if (const auto* array = v.if_array()) {
    w.beginArray();
    for (const auto& element : *array) writeSorted(w, element);
    w.endArray();
  } else {
    writeJsonValue(w, v);
  }
}

}  // namespace

std::string sortedJsonText(std::string_view text) {
  JsonWriter writer;
  writer.reserve(text.size());
  writeSorted(writer, parseJson(text));
  return writer.take();
}

}  // namespace kd
