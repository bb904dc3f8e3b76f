/*
 * Builds one prompt text from the instruction and its optional extras, passes it to the held
 * client and returns the content of the reply.
 */
#include "modules/nlp/answering/ask_answerer/chat_model_adapter.h"

#include <stdexcept>

namespace zembrota::ask_answerer {

LangChainAdapter::LangChainAdapter(provider_catalog::LlmClientPtr langchain_llm)
    : _langchain_llm(std::move(langchain_llm)) {}

std::string adapter_prompt_text(const compat::PyValue& instruction, const compat::PyValue& context,
                                const compat::PyValue& suffix) {
  std::string prompt = compat::py_str(instruction);
  if (compat::truthy(context)) prompt += "\n" + compat::py_str(context);
  if (compat::truthy(suffix)) prompt += "\n" + compat::py_str(suffix);
  return prompt;
}

std::string LangChainAdapter::call(const compat::PyValue& instruction, const compat::PyValue& context,
                                   const compat::PyValue& suffix) const {
  const std::string prompt = adapter_prompt_text(instruction, context, suffix);
  // A null client is accepted at construction and refused only here, so the caller gets an
  // exception it can catch instead of a null dereference.
  if (!_langchain_llm) throw std::runtime_error("the table-analysis language model has no client to call");
  return _langchain_llm->invoke(prompt).content;
}

}  // namespace zembrota::ask_answerer
