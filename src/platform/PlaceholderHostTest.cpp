/*
 * Checks isPlaceholderHost against a table of addresses, including upper case, a bare reserved
 * name and an empty address.
 */
#include "platform/PlaceholderHost.h"

#include <gtest/gtest.h>

namespace kd::platform {
namespace {

// A reserved name counts only as the whole last label: "pellwick.examples" and "mytest.org" do not
// end in ".example" or ".test".
TEST(PlaceholderHost, OnlyNamesReservedForDocumentationArePlaceholders) {
  const struct {
    const char* url;
    bool placeholder;
  } cases[] = {
      {"https://iconlibrary.pellwick.example", true},
      {"https://vitrinelle.pellwick.EXAMPLE/gallery", true},
      {"https://example", true},
      {"https://service.invalid", true},
      {"https://a.b.test/path", true},
      {"https://example.com", false},
      {"https://pellwick.examples", false},
      {"https://mytest.org", false},
      {"https://127.0.0.1:8443", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPlaceholderHost(QUrl(c.url)), c.placeholder) << c.url;
}

}  // namespace
}  // namespace kd::platform
