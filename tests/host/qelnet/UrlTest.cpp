#include "host/qelnet/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qelnet::ParseUrl;
using qelnet::Url;

struct UrlCase {
  const char* mText;
  Url mUrl;
};

TEST(UrlOf, TheWeb) {
  const UrlCase cases[] = {
      {"http://lists.example/a/b.json",
       {.mText = "http://lists.example/a/b.json",
        .mIsEncrypted = false,
        .mOrigin = "http://lists.example:80",
        .mForLog = "http://lists.example/a/b.json"}},
      {"HTTPS://Lists.Example:8443",
       {.mText = "https://Lists.Example:8443/",
        .mIsEncrypted = true,
        .mOrigin = "https://lists.example:8443",
        .mForLog = "https://Lists.Example:8443/"}},
      {"https://user:password@lists.example/a?key=secret",
       {.mText = "https://user:password@lists.example/a?key=secret",
        .mIsEncrypted = true,
        .mOrigin = "https://lists.example:443",
        .mForLog = "https://lists.example/a"}},
      {"http://[::1]:81/",
       {.mText = "http://[::1]:81/",
        .mIsEncrypted = false,
        .mOrigin = "http://[::1]:81",
        .mForLog = "http://[::1]:81/"}},
  };
  for (const UrlCase& row : cases) {
    SCOPED_TRACE(row.mText);
    const auto url = ParseUrl(row.mText);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->mText, row.mUrl.mText);
    EXPECT_EQ(url->mIsEncrypted, row.mUrl.mIsEncrypted);
    EXPECT_EQ(url->mOrigin, row.mUrl.mOrigin);
    EXPECT_EQ(url->mForLog, row.mUrl.mForLog);
  }
}

TEST(UrlOf, BytesBeyondAsciiAreEscaped) {
  const auto url = ParseUrl("http://lists.example/\xC3\xA4.json");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->mText, "http://lists.example/%c3%a4.json");
}

TEST(UrlOf, AnythingElseIsNothing) {
  for (const char* const text :
       {"", "lists.example", "http://", "ftp://lists.example/", "file:///etc/hostname", "http://a b/",
        "http://lists.example:0x50/", "unknown://lists.example/"}) {
    EXPECT_FALSE(ParseUrl(text).has_value()) << text;
  }
}

}  // namespace
