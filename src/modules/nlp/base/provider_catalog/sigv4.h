// AWS Signature Version 4, written from AWS's published description of the
// signing process, and the AWS credential lookup the Bedrock client uses.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/nlp/base/provider_catalog/llm_client.h"

namespace zembrota::provider_catalog::detail {

struct AwsCredentials {
  std::string access_key_id;
  Secret secret_access_key;
  std::string session_token;  // empty when the keys are long-term ones
};

struct SigV4Request {
  std::string method;
  std::string path;   // as sent, already percent-encoded ("/model/x%3A0/converse")
  std::string query;  // as sent, without "?" ("Action=ListUsers&Version=2010-05-08")
  // Every header to sign, "host" included; names in any case.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string payload;
  std::string region;
  std::string service;
  std::string amz_date;  // YYYYMMDDTHHMMSSZ; the same value goes in x-amz-date
  // S3 signs the path as sent; every other service encodes it once more.
  bool double_encode_path = true;
};

struct SigV4Signature {
  std::string canonical_request;
  std::string string_to_sign;
  std::string signature;      // lower-case hex
  std::string authorization;  // the Authorization header's value
};

SigV4Signature sign_v4(const SigV4Request& request, const AwsCredentials& credentials);

// The current time as an x-amz-date value.
std::string amz_date_now();

// AWS_ACCESS_KEY_ID and AWS_SECRET_ACCESS_KEY (with AWS_SESSION_TOKEN) from the
// environment, else the profile AWS_PROFILE ("default") of the shared
// credentials file (AWS_SHARED_CREDENTIALS_FILE, else ~/.aws/credentials);
// none when neither holds both keys.
std::optional<AwsCredentials> resolve_aws_credentials();

}  // namespace zembrota::provider_catalog::detail
