// The chat model as the language model of table analysis: the analysis asks
// for completions with an instruction and optional extras, the chat clients
// take messages. The adapter joins the instruction, a truthy context and a
// truthy suffix with single line feeds and sends them as one human message;
// it catches nothing (a failed call fails the analysis attempt).
#pragma once

#include <string>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {

class LangChainAdapter {
 public:
  // Any client, an absent one included (calling it then fails).
  explicit LangChainAdapter(provider_catalog::LlmClientPtr langchain_llm);

  std::string type() const { return "langchain"; }

  // The reply's text for the instruction (a text as it is, any other value
  // in its text form), then "\n" and the context, then "\n" and the suffix,
  // each only when it is truthy.
  std::string call(const compat::PyValue& instruction, const compat::PyValue& context = {},
                   const compat::PyValue& suffix = {}) const;

  const provider_catalog::LlmClientPtr& langchain_llm() const { return _langchain_llm; }

 private:
  provider_catalog::LlmClientPtr _langchain_llm;
};

// The prompt text `call` sends.
std::string adapter_prompt_text(const compat::PyValue& instruction, const compat::PyValue& context,
                                const compat::PyValue& suffix);

}  // namespace zembrota::ask_answerer
