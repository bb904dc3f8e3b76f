// AWS Signature Version 4 against the worked examples AWS publishes with its
// description of the signing process.
#include <gtest/gtest.h>

#include "modules/nlp/base/provider_catalog/sigv4.h"

namespace pc = zembrota::provider_catalog;

namespace {

// The expected signatures below depend on these keys, so changing a character here invalidates
// them. The canonical request does not involve the secret.
const pc::detail::AwsCredentials kExampleKeys{"AKIDEXAMPLE", pc::Secret("wJalrXUtnFEMI/K7MDENG+bPxRfiCYEXAMPLEKEY"), ""};

// The stages are checked in the order they are computed, each feeding the next: canonical request,
// string to sign, signature, header. The first failing check shows the stage where the signing
// went astray.
TEST(SigV4, SignsTheIamListUsersExample) {
  // The time is given twice, as a signed header and as amz_date, and the two must agree. Its first
  // eight characters, 20150830, become the date in the credential scope.
  pc::detail::SigV4Request request{.method = "GET",
                                   .path = "/",
                                   .query = "Action=ListUsers&Version=2010-05-08",
                                   .headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"},
                                               {"Host", "iam.amazonaws.com"},
                                               {"X-Amz-Date", "20150830T123600Z"}},
                                   .payload = "",
                                   .region = "us-east-1",
                                   .service = "iam",
                                   .amz_date = "20150830T123600Z"};
  const auto signed_request = pc::detail::sign_v4(request, kExampleKeys);
  // Header names are lower-cased and sorted, and a blank line closes them before the list of
  // signed names. The last line is the SHA-256 of the payload, here that of empty input.
  EXPECT_EQ(signed_request.canonical_request,
            "GET\n/\nAction=ListUsers&Version=2010-05-08\n"
            "content-type:application/x-www-form-urlencoded; charset=utf-8\nhost:iam.amazonaws.com\n"
            "x-amz-date:20150830T123600Z\n\ncontent-type;host;x-amz-date\n"
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  // The last line is the hash of the canonical request above, so a single changed byte there
  // changes this and the signature.
  EXPECT_EQ(signed_request.string_to_sign,
            "AWS4-HMAC-SHA256\n20150830T123600Z\n20150830/us-east-1/iam/aws4_request\n"
            "f536975d06c0309214f805bb90ccff089219ecd68b2577efef23edd43b7e1a59");
  EXPECT_EQ(signed_request.signature, "5d672d79c15b13162d9279b0855cfba6789a8edb4c82c400e06b5924a6f2b5d7");
  EXPECT_EQ(signed_request.authorization,
            "AWS4-HMAC-SHA256 Credential=AKIDEXAMPLE/20150830/us-east-1/iam/aws4_request, "
            "SignedHeaders=content-type;host;x-amz-date, "
            "Signature=5d672d79c15b13162d9279b0855cfba6789a8edb4c82c400e06b5924a6f2b5d7");
}

// An empty query still takes up its own line in the canonical request. Comparing the signature
// alone covers the earlier stages, because they all feed into it.
TEST(SigV4, SignsTheVanillaGetOfTheTestSuite) {
  pc::detail::SigV4Request request{.method = "GET",
                                   .path = "/",
                                   .query = "",
                                   .headers = {{"Host", "example.amazonaws.com"}, {"X-Amz-Date", "20150830T123600Z"}},
                                   .payload = "",
                                   .region = "us-east-1",
                                   .service = "service",
                                   .amz_date = "20150830T123600Z"};
  EXPECT_EQ(pc::detail::sign_v4(request, kExampleKeys).signature,
            "5fa00fa31553b73ebf1942676e86291e8372ff2a2260956d9b8aae1d763fbf31");
}

// The path arrives with its colon already written as %3A, and signing encodes the percent sign
// again, giving %253A. The query is sorted by name and its blank encoded, so "b=2&a=x y" becomes
// "a=x%20y&b=2".
TEST(SigV4, EncodesThePathOnceMoreAndFoldsHeaderBlanks) {
  pc::detail::SigV4Request request{.method = "POST",
                                   .path = "/model/a.b%3A1/converse",
                                   .query = "b=2&a=x y",
                                   .headers = {{"Host", "h"}, {"X-Custom", "  one   two  "}},
                                   .payload = "{}",
                                   .region = "r",
                                   .service = "bedrock",
                                   .amz_date = "20240101T000000Z"};
  const std::string canonical = pc::detail::sign_v4(request, kExampleKeys).canonical_request;
  // Cutting at the first header leaves the method, path and query lines. This works because host
  // sorts before x-custom and so directly follows the query.
  EXPECT_EQ(canonical.substr(0, canonical.find("\nhost")),
            "POST\n/model/a.b%253A1/converse\na=x%20y&b=2");
  // Outer blanks are dropped and the inner run of three shrinks to one.
  EXPECT_NE(canonical.find("x-custom:one two\n"), std::string::npos) << canonical;
}

}  // namespace
