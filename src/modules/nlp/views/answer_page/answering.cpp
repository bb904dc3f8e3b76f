/*
 * Answers one stored sentence for a page through a replaceable set of functions, and turns a
 * caught exception into one line of log text. The set in force is one process-wide object behind a
 * mutex: pages copy it out once and call their copy without the lock, while an install swaps its
 * members under the lock. The default answer function maps the page's request to the entry's
 * options and moves the result back.
 */
#include "modules/nlp/views/answer_page/answering.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <typeinfo>

#include "hostkit/view.h"
#include "modules/nlp/answering/ask_answerer/agent_tools.h"
#include "modules/nlp/answering/ask_answerer/delimit_collection.h"
#include "modules/nlp/answering/ask_answerer/entry.h"

namespace zembrota::answer_page {
namespace {

std::mutex& services_mutex() {
  static std::mutex m;
  return m;
}

// Built from the defaults on first use. The reference is to shared state, so a caller must hold
// services_mutex() for as long as it uses it.
AnsweringServices& installed() {
  static AnsweringServices services = default_answering_services();
  return services;
}

std::string demangled(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  // __cxa_demangle allocates the name with malloc, so it is released with free, after the copy
  // into out; on failure name is null and free does nothing.
  std::free(name);
  // An exception thrown with std::throw_with_nested carries a wrapper type
  // around the one the code threw: name the thrown one.
  const std::string wrapper = "std::_Nested_exception<";
  // For "std::_Nested_exception<std::runtime_error>" (42 characters, prefix 23) this keeps 42 - 23
  // - 1 = 18 characters from position 23: "std::runtime_error".
  if (out.starts_with(wrapper) && out.ends_with(">")) out = out.substr(wrapper.size(), out.size() - wrapper.size() - 1);
  return out;
}

// Appends to out, and an empty out marks the outermost exception, which gets no "caused by" before
// it. Recurses once per nested level.
void describe_chain(const std::exception& e, std::string& out) {
  if (!out.empty()) out += "; caused by ";
  out += demangled(typeid(e)) + ": " + e.what();
  // A nested exception made outside a handler holds nothing to rethrow.
  const auto* nested = dynamic_cast<const std::nested_exception*>(&e);
  // The null check must stay: rethrow_nested() on an empty nested exception calls std::terminate.
  if (!nested || !nested->nested_ptr()) return;
  try {
    nested->rethrow_nested();
  } catch (const std::exception& inner) {
    describe_chain(inner, out);
  } catch (...) {
    out += "; caused by an unknown exception";
  }
}

}  // namespace

// The page calls this before it moves anything out of the answer, so a throw here leaves its
// carried schemas, pool and connector as they were. With both values missing, the schemas are the
// ones named.
void unpack_sentence_answer(const SentenceAnswer& answer) {
  if (!answer.SRO_sentence_schemas_in_all_ask_sentences)
    throw IncompleteAnswerError("the answering entry returned no sentence schemas");
  if (std::holds_alternative<std::monostate>(answer.ROZ_UraveDozoViza))
    throw IncompleteAnswerError("the answering entry returned no dataset pool");
}

AnsweringServices default_answering_services() {
  AnsweringServices s;
  s.answer = [](const hostkit::Record& sentence, const SentenceAnswerRequest& request) {
    ask_answerer::AnsweringEntryOptions options;
    options.execute_pn_commands = true;
    options.ROZ_UraveDozoViza = request.ROZ_UraveDozoViza;
    options.agent_tools = request.agent_tools;
    options.SRO_sentence_schemas_in_all_ask_sentences = request.SRO_sentence_schemas_in_all_ask_sentences;
    options.DbConnector_entity = request.DbConnector_entity;
    options.target_entities = request.target_entities;
    options.SVO_sub_sentences_structures_to_append_to_sentences = request.SVO_sub_sentences_structures_to_append_to_sentences;
    // The page is the view the entry answers for: what the actions write
    // to it (a card saved on the reporting server, an entity type's
    // description) follows the answer's cards.
    std::string written;
    const hostkit::View page{[&written](std::string_view html) { written += html; }};
    ask_answerer::AnsweringResult result =
        ask_answerer::parse_and_execute_actions_for_all_sentences(&page, sentence, std::move(options));
    SentenceAnswer answer;
    // Read only after the entry has returned, when the page's writer has collected its output.
    answer.view_content = std::move(result.view_content) + written;
    answer.SRO_sentence_schemas_in_all_ask_sentences = std::move(result.SRO_sentence_schemas_in_all_ask_sentences);
    answer.SVO_sub_sentences_structures_in_all_ask_sentences = std::move(result.SVO_sub_sentences_structures_in_all_ask_sentences);
    answer.ROZ_UraveDozoViza = result.ROZ_UraveDozoViza;
    // The pool set above may point into this list, so the two must travel together.
    answer.own_frames = std::move(result.own_frames);
    answer.sentence_executable_command_type = std::move(result.sentence_executable_command_type);
    answer.DbConnector_entity = std::move(result.DbConnector_entity);
    return answer;
  };
  s.collect_vorodov_structures = [](const std::vector<hostkit::Record>& sentences,
                                    const std::optional<hostkit::Record>& db_connector_entity) {
    return ask_answerer::collect_vorodov_SVO_structures_of_sentences(sentences, db_connector_entity);
  };
  // The agent runners assemble no tools for a page yet: the answering entry
  // builds the agents' own when it needs them.
  s.create_agent_tools = [](const hostkit::Record& record, dataset_pool::DatasetPool* pool) {
    return ask_answerer::create_agent_tools(nullptr, {.ROZ_UraveDozoViza = pool, .entity = &record});
  };
  return s;
}

AnsweringServices answering_services() {
  std::lock_guard lock(services_mutex());
  return installed();
}

// An empty member goes back to its default, not to the function installed before it.
AnsweringServices install_answering_services(AnsweringServices services) {
  std::lock_guard lock(services_mutex());
  // Copied before the assignments below overwrite the members; installing this copy again restores
  // them.
  AnsweringServices previous = installed();
  const AnsweringServices defaults = default_answering_services();
  installed().answer = services.answer ? std::move(services.answer) : defaults.answer;
  installed().collect_vorodov_structures =
      services.collect_vorodov_structures ? std::move(services.collect_vorodov_structures) : defaults.collect_vorodov_structures;
  installed().create_agent_tools =
      services.create_agent_tools ? std::move(services.create_agent_tools) : defaults.create_agent_tools;
  return previous;
}

std::string traceback_text(const std::exception& e) {
  std::string out;
  describe_chain(e, out);
  return out;
}

}  // namespace zembrota::answer_page
