#include "modules/nlp/native_road/svo_reader/transformation.h"

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "langpipe/diagram.h"
#include "modules/nlp/native_road/svo_reader/composition.h"
#include "modules/nlp/native_road/svo_reader/corpus.h"
#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/native_road/svo_reader/display.h"
#include "modules/nlp/native_road/svo_reader/token_table.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader {
namespace {

namespace svo = SVO_extraction_from_NL_sentence;

const std::string kLine64(64, '_');

std::string diagram(const langpipe::Doc& doc) {
  return langpipe::render_dependency_svgs(doc.sents(), {.compact = true});
}

std::string dependencies_html(const langpipe::Doc& sentence, const langpipe::Doc& root) {
  std::string html = "<br>" + compat::html_escape(root.text());
  html += render_results_details_header_html(
      {.details_bar_text = compat::html_escape(hostkit::_("Show/Hide syntax parsing dependencies diagram:")),
       .shown_by_default = false});
  html += "<h5>" + compat::html_escape(hostkit::_("From this Sentence:")) + "</h5>" + diagram(sentence);
  html += "<br>";
  html += "<h5>" + compat::html_escape(hostkit::_("We obtained this Sub-sentence:")) + "</h5>" + diagram(root);
  html += render_results_details_footer_html({.render_delimiter_line = false});
  return html;
}

bool is_web_link(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Entities of the root part, each a link to its knowledge-base record when it
// has a web address (only http and https are linked).
std::string semantic_context_html(const langpipe::Doc& root) {
  auto ents = root.ents();
  if (ents.empty()) return "";
  std::string html = "<h3>Semantic Context</h3>";
  for (const auto& ent : ents) {
    const std::string kb_id;  // no knowledge-base linker: entities carry no identifier
    const std::string text = compat::html_escape(ent.text());
    if (is_web_link(kb_id))
      html += "<a href = \"" + compat::html_escape(kb_id) + "\">" + text + "</a>";
    else
      html += text;
    html += " :";
  }
  return html;
}

// The text the pipeline gives a re-joined sentence: its tokens' texts, each
// followed by a blank (the tokenizer alone decides the tokens).
std::string rejoined_text(const NlpPipeline& nlp, const std::string& text) {
  langpipe::Doc tokens = nlp.pipeline().make_doc(text);
  std::string out;
  for (const auto& t : tokens) {
    out += t.text();
    out += ' ';
  }
  return out;
}

void log_verb_record(int included, size_t sequence, const svo::Tokens& verbs, const langpipe::Token& verb,
                     const SVO_sub_sentence_class& record, const langpipe::Doc& root) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine64);
  hostkit::pn_log(1, {"sub_sentences_included:", std::to_string(included), "sentence_sequence: ", std::to_string(sequence),
                      "sub_sentence_verbs: ", list_form(verbs), "sub_sentence_verb: ", verb.text()});
  hostkit::pn_log(1, "SVO_sub_sentence_structure identified : ");
  hostkit::pn_log(1, record.str());
  hostkit::pn_log(1, kLine64);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"root_sub_sentence_corpus :", root.text()});
  hostkit::pn_log(1, {"sub_sentences_included :", std::to_string(included)});
  hostkit::pn_log(1, kLine64);
}

}  // namespace

TransformResult transform_sentence_corpus_into_SVO_structure(
    const NlpPipeline& nlp, std::vector<SVO_sub_sentence_class>& records, const std::string& SVO_structure_text,
    const ParseHandle& sentence_corpus, const std::string& sub_sentence_type, const std::string& sentence_separator,
    int sub_sentences_included, std::string doc_as_html, const TransformOptions& options) {
  auto [root, rest] = SVO_sub_sentence_corpus_without_next_sub_sentences(nlp, *sentence_corpus);
  svo::FoundSVOs found = svo::findSVOs(*root);

  const bool describe = options.describe_parse;
  if (describe && options.display_dependencies) doc_as_html += dependencies_html(*sentence_corpus, *root);
  doc_as_html += show_sentence_SVO_and_predicate(root->text(), found.SVOs, found.subjects, found.verbs, found.objects);
  if (options.identify_token_entities) {
    // The token tables go to the log at level 2 only along with the HTML.
    const bool tokens_html = describe || hostkit::pn_log_enabled(2);
    auto table = create_tokens_list(nlp, root.get(), found.subjects, found.verbs, found.objects, tokens_html);
    if (describe) doc_as_html += table.second + "<hr>";
  }
  if (describe) doc_as_html += semantic_context_html(*root) + "<hr>";
  hostkit::pn_log(1, {"The sentence has these sub_sentence_verbs: ", list_form(found.verbs)});

  // The verb records share one subject list and one object list.
  auto subjects = new_list(found.subjects);
  auto objects = new_list(found.objects);
  // Each record after a verb's gets the text re-joined once more; it is cut
  // only when a record takes it (most sentences have one verb and nothing after).
  std::string sentence_text = sentence_corpus->text();
  bool rejoin_due = false;
  auto record_text = [&]() -> const std::string& {
    if (rejoin_due) sentence_text = rejoined_text(nlp, sentence_text);
    rejoin_due = false;
    return sentence_text;
  };
  bool rest_transformed = false;
  auto transform_rest = [&] {
    rest_transformed = true;
    if (rest->empty()) return;
    ++sub_sentences_included;
    auto inner = transform_sentence_corpus_into_SVO_structure(nlp, records, SVO_structure_text, rest, "Sub Sent",
                                                              sentence_separator, sub_sentences_included, "",
                                                              {.describe_parse = describe});
    sub_sentences_included = inner.sub_sentences_included;
    if (options.show_cm_doc_as_html) doc_as_html += inner.doc_as_html;
  };
  for (size_t k = 0; k < found.verbs.size(); ++k) {
    const size_t sequence = k + 1;
    std::string label = sub_sentence_type + "_" + std::to_string(sub_sentences_included) + "." + std::to_string(sequence);
    auto composed = compose_SVO_sub_sentence_structure(record_text(), *root, label, subjects, found.verbs[k], objects);
    composed.first.parses->assign({sentence_corpus, root});
    records.push_back(composed.first);
    log_verb_record(sub_sentences_included, sequence, found.verbs, found.verbs[k], composed.first, *root);
    rejoin_due = true;
    // The rest of the sentence is transformed once, after the first verb's
    // record: repeating it for every verb only duplicated its records and
    // multiplied the work of nested asks.
    if (!rest_transformed) transform_rest();
  }

  auto copular = svo::findCopularClauses(*root, found.verbs);
  for (size_t k = 0; k < copular.size(); ++k) {
    std::string label = sub_sentence_type + "_" + std::to_string(sub_sentences_included) + "." +
                        std::to_string(found.verbs.size() + k + 1);
    auto clause_subjects = new_list(copular[k].copular_subjects);
    auto clause_objects = copular[k].copular_objects == copular[k].copular_subjects
                              ? clause_subjects
                              : new_list(copular[k].copular_objects);
    auto composed = compose_SVO_sub_sentence_structure(record_text(), *root, label, clause_subjects,
                                                       copular[k].copular_verb, clause_objects);
    composed.first.parses->assign({sentence_corpus, root});
    records.push_back(composed.first);
  }
  // "¿cuáles son los nombres de los socios que no son de Noruega?": the
  // clauses after a copular question are read as after a verb's.
  if (!copular.empty() && !rest_transformed) transform_rest();
  if (found.verbs.empty() && copular.empty()) {
    // An ask written without a verb still asks for something: one record
    // whose objects are the requested terms, read as a request to show them.
    auto terms = svo::findNominalRequestTerms(*root);
    if (!terms.empty()) {
      std::string label = sub_sentence_type + "_" + std::to_string(sub_sentences_included) + ".1";
      auto composed = compose_SVO_sub_sentence_structure_without_verb(
          record_text(), *root, label, new_list<langpipe::Token>(), new_list(terms),
          svo::obtain_nominal_request_predicates(terms).predicate_tokens);
      composed.first.parses->assign({sentence_corpus, root});
      records.push_back(composed.first);
      transform_rest();
    }
  }
  return {std::move(found.SVOs), std::move(doc_as_html), SVO_structure_text, sub_sentences_included};
}

}  // namespace zembrota::svo_reader
