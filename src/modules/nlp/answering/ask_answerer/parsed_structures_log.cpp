/*
 * Turns the parsed records into log rows, each sent at level 2 through line(), with text_form()
 * supplying the text of each record. A record that cannot be printed therefore costs only its own
 * row, and the rest of the summary still follows.
 */
#include "modules/nlp/answering/ask_answerer/parsed_structures_log.h"

#include <exception>
#include <string>

#include "hostkit/log.h"

namespace zembrota::ask_answerer {
namespace {

void line(const std::string& text) { hostkit::pn_log(2, text); }

// A record whose text form fails (a schema without its command) is shown as
// such: the summary is a log and never fails the answer it describes.
template <class R>
std::string text_form(const R& record) {
  try {
    return record.str();
  } catch (const std::exception& e) {
    return std::string("<not printable: ") + e.what() + ">";
  }
}

}  // namespace

void log_SVO_SRO_sentence_structures_parsed(const SchemaGroups& SRO_sentence_schemas_in_all_ask_sentences,
                                            const SVOGroups& SVO_sub_sentences_structures_in_all_ask_sentences) {
  // Leaves before any record is turned into text, so a pass with level 2 off doesn't pay for the
  // str() calls below.
  if (!hostkit::pn_log_enabled(2)) return;
  const std::string rule(84, '_');
  line("");
  line("");
  line(rule);
  // The label's 19 characters plus 65 underscores make 84, the width of rule; a changed label
  // needs a new count to stay aligned.
  line("PARSING SUMMARIES: " + std::string(65, '_'));
  line(rule);
  line("Parsed the following SVO_sub_sentences_structures_in_all_ask_sentences:");
  for (const auto& sentence : SVO_sub_sentences_structures_in_all_ask_sentences) {
    line("");
    line(rule);
    for (const auto& sub_sentence : sentence) {
      line("");
      line("SVO_sub_sentence_structure:");
      line(text_form(sub_sentence));
    }
  }
  line("");
  line("");
  line(rule);
  line("Parsed the following SRO_sentence_schemas_in_all_ask_sentences:");
  for (const auto& schemas : SRO_sentence_schemas_in_all_ask_sentences) {
    line("");
    line(rule);
    for (const auto& schema : schemas) {
      line("");
      line("SRO_sentence_schema:");
      line(text_form(schema));
    }
  }
  line(rule);
  line("");
}

}  // namespace zembrota::ask_answerer
