// What the plan and tool-chaining tests share (header only: it reaches into
// the NL module, which the support library does not link): the [nlp]
// settings file of a test's working folder, and an embedding model under
// which every text points the same way, so that word overlap alone decides
// the similarity scorers.
#pragma once

#include <map>
#include <string>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/encoder/sentence_encoder.h"
#include "support/test_support.h"

namespace testsupport {

// Writes pn_config.ini in `dir` with the [nlp] `settings` and drops the cached configuration.
inline void write_nlp_settings(const TempDir& dir, const std::map<std::string, std::string>& settings) {
  std::string text = "[nlp]\n";
  for (const auto& [key, value] : settings) text += key + " = " + value + "\n";
  dir.write("pn_config.ini", text);
  zembrota::data_substrate::pn_reset_config_cache();
}

class UniformEmbedder : public zembrota::encoder::SentenceEmbedder {
 public:
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    zembrota::encoder::EmbeddingMatrix m(texts.size(), 2);
    for (std::size_t i = 0; i < texts.size(); ++i) m.row(i)[0] = 1.0f, m.row(i)[1] = 0.0f;
    return m;
  }
  std::size_t dimension() const override { return 2; }
};

}  // namespace testsupport
