// Certificates are verified: an HTTPS provider whose certificate comes from a
// throwaway authority is refused, and accepted once the trust store names it.
#include <gtest/gtest.h>

#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/base/provider_catalog/provider_catalog.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace pc = zembrota::provider_catalog;
using std::chrono::milliseconds;

namespace {

TEST(ProviderTls, AThrowawayCertificateAuthorityIsRefused) {
  testsupport::TempDir dir;
  const auto certificate = testsupport::make_throwaway_certificate(dir.path());
  testsupport::ScriptedLlmServer server(certificate);
  // The reply is scripted before either client connects, so a refusal below cannot be put down to
  // a server with nothing to say.
  server.script("/v1/chat/completions", {{.body = testsupport::openai_reply("trusted")}});
  // Without retries the first failed connection surfaces at once as the error under test.
  pc::ScopedTransportPolicy policy(pc::TransportPolicy{.retries = 0});
  zembrota::data_substrate::Config config;
  config.read_string("[LLM]\ndeepseek_base_url = " + server.base_url() + "/v1\n", "t.ini");
  {
    // With the variable unset, nothing names the throwaway authority, so verification has to fail.
    testsupport::ScopedEnv store("SSL_CERT_FILE", std::nullopt);
    auto client = pc::PROVIDER_REGISTRY().at("deepseek").chat_factory("m", 0.1, std::string("k"), config);
    try {
      client->invoke("q");
      FAIL() << "an untrusted certificate must be refused";
    } catch (const pc::LlmError& e) {
      EXPECT_EQ(e.kind(), pc::LlmErrorKind::Connection) << e.what();
    }
    // The refusal must come during the handshake, before the request with its key and prompt is
    // sent.
    EXPECT_TRUE(server.requests().empty()) << "nothing is sent over an unverified connection";
  }
  testsupport::ScopedEnv store("SSL_CERT_FILE", certificate.cert.string());
  // A second client is built once the variable names the certificate. Server and settings are
  // unchanged, so the trust store alone explains the different outcome.
  auto client = pc::PROVIDER_REGISTRY().at("deepseek").chat_factory("m", 0.1, std::string("k"), config);
  EXPECT_EQ(client->invoke("q").content, "trusted");
}

}  // namespace
