// zembrota parse: shows what the language pipeline makes of a text.
//   zembrota parse [--lang en|es] [--json] [--ud] [--labels] [--names] "text"
//   zembrota parse --lang en --conllu < file.conllu > predicted.conllu
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/answering_schema.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

#include "apps/zembrota/commands.h"
#include "langpipe/conllu.h"
#include "langpipe/pipeline.h"

namespace zembrota::app {
namespace {

// Filled by read_args from the command line; parse_command is the one reader. The defaults are
// what a bare "zembrota parse TEXT" runs with: English, printed as a table.
struct ParseArgs {
  std::string lang = "en";
  bool json = false;
  bool conllu = false;
  bool ud = false;
  bool svo = false;
  bool labels = false;  // capitalised labels read as the ask road reads them
  bool names = false;   // the host schema's names of several words read as one, as the ask road reads them
  // Empty or "-" makes parse_command read standard input, except under --svo, which needs the text
  // as an argument.
  std::string text;
};

// On false the problem has already been passed to usage_error, so the caller only has to return
// the exit code.
bool read_args(const std::vector<std::string>& args, ParseArgs& out) {
  for (size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    // Tested before the branch that reads args[++k], which would otherwise run past the end: with
    // "--lang" as the sole argument, k + 1 is 1 and so is the size.
    if (a == "--lang" && k + 1 >= args.size()) {
      usage_error("parse", "missing value after --lang");
      return false;
    } else if (a == "--lang") out.lang = args[++k];
    else if (a == "--json") out.json = true;
    else if (a == "--conllu") out.conllu = true;
    else if (a == "--ud") out.ud = true;
    else if (a == "--svo") out.svo = true;
    else if (a == "--labels") out.labels = true;
    else if (a == "--names") out.names = true;
    else if (!a.empty() && a[0] == '-' && a != "-") {
      usage_error("parse", "unknown option '" + a + "'");
      return false;
    } else {
      // Unquoted words are joined by one space, so the arguments the dog give "the dog". A lone
      // "-" also lands here, as text.
      if (!out.text.empty()) out.text += ' ';
      out.text += a;
    }
  }
  // Checked after the loop, so when --lang is repeated only the last value counts.
  if (out.lang != "en" && out.lang != "es") {
    usage_error("parse", "--lang must be en or es");
    return false;
  }
  return true;
}

// A token that is its own head is the root of its sentence and shows "-"; print_json writes the
// root's own index instead.
std::string head_text(const langpipe::Token& t) { return t.head() == t ? "-" : std::to_string(t.head().i()); }

void print_table(const langpipe::Doc& doc) {
  int sent_no = 0;
  for (const auto& sent : doc.sents()) {
    std::printf("# sentence %d: %s\n", ++sent_no, std::string(sent.text()).c_str());
    std::printf("%-4s %-18s %-18s %-6s %-6s %-6s %-10s %s\n", "i", "text", "lemma", "pos", "tag", "head", "dep", "morph");
    // The std::string copies give %s the terminated text it needs. Widths are minimums counted in
    // bytes: "niño" is 5 bytes in UTF-8, gets 13 spaces and shows one column short.
    for (const auto& t : sent.tokens())
      std::printf("%-4d %-18s %-18s %-6s %-6s %-6s %-10s %s\n", t.i(), std::string(t.text()).c_str(), t.lemma_().c_str(),
                  t.pos_().c_str(), t.tag_().c_str(), head_text(t).c_str(), t.dep_().c_str(), t.morph().str().c_str());
  }
  if (!doc.ents().empty()) {
    std::printf("# entities:");
    for (const auto& e : doc.ents()) std::printf(" [%s %s]", std::string(e.text()).c_str(), e.label_().c_str());
    std::printf("\n");
  }
}

void print_json(const langpipe::Doc& doc) {
  nlohmann::ordered_json j;
  j["lang"] = doc.lang();
  j["text"] = doc.text();
  // Created before the loop so that a text without tokens still prints an empty array and not a
  // missing key; the same holds for sents and ents.
  j["tokens"] = nlohmann::ordered_json::array();
  for (const auto& t : doc) {
    nlohmann::ordered_json tok;
    tok["i"] = t.i();
    tok["text"] = std::string(t.text());
    tok["idx"] = t.idx();
    tok["lemma"] = t.lemma_();
    tok["pos"] = t.pos_();
    tok["tag"] = t.tag_();
    tok["dep"] = t.dep_();
    tok["head"] = t.head().i();
    tok["morph"] = t.morph().str();
    tok["ent_type"] = t.ent_type_();
    tok["ent_iob"] = t.ent_iob_();
    tok["whitespace"] = std::string(t.whitespace_());
    j["tokens"].push_back(std::move(tok));
  }
  j["sents"] = nlohmann::ordered_json::array();
  // Each braced list consists of pairs that start with a string, which nlohmann::json turns into
  // an object, not a nested array.
  for (const auto& s : doc.sents()) j["sents"].push_back({{"start", s.start()}, {"end", s.end()}, {"text", std::string(s.text())}});
  j["ents"] = nlohmann::ordered_json::array();
  for (const auto& e : doc.ents()) j["ents"].push_back({{"start", e.start()}, {"end", e.end()}, {"label", e.label_()}, {"text", std::string(e.text())}});
  // Invalid UTF-8 in the input is replaced rather than failing the output.
  std::printf("%s\n", j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

// The schema asks on the host's own database are answered against (its
// registered connector "local_app_db", else the host's models), whose names
// the ask road reads as one.
schema_loader::SchemaPtr host_schema(const std::string& lang) {
  hostkit::demo::register_demo_models();
  // Built here only to carry the language into load_answering_schema.
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence_language", hostkit::Value(lang));
  std::optional<hostkit::Record> connector;
  // The loop runs to the end, so the last connector with this alias is kept; with no match,
  // connector stays empty.
  for (auto& c : data_substrate::pn_get_db_connectors(nullptr))
    if (const hostkit::Value& alias = c.get("database_alias"); alias.is_text() && alias.as_text() == "local_app_db")
      connector = c;
  return ask_answerer::load_answering_schema(nullptr, sentence, connector).schema;
}

int parse_command(const std::vector<std::string>& args) {
  ParseArgs a;
  if (!read_args(args, a)) return kExitUsage;
  // Loaded only for --names. This pointer must live until the function returns, because attributes
  // points into the schema it holds.
  const schema_loader::SchemaPtr schema = a.names ? host_schema(a.lang) : nullptr;
  const Frame* attributes = schema ? &schema->entity_attributes : nullptr;
  // Comes before the pipeline is loaded, which this road does not use here. Of the other switches
  // only --json and --names reach it.
  if (a.svo) {
    if (a.text.empty()) return usage_error("parse", "--svo: give the ask to read");
    return ask_answerer::print_svo_sentence_records(std::cout, a.text, a.lang,
                                                    {.json = a.json, .schema_entity_attributes = attributes});
  }
  langpipe::Pipeline nlp = langpipe::Pipeline::load_packaged(a.lang);
  // Sentences come from standard input and any text argument is ignored. This returns before the
  // options are built, so --ud, --labels and --json do not change its output.
  if (a.conllu) {
    auto sentences = langpipe::read_conllu(std::cin, "standard input");
    for (const auto& s : sentences) std::fputs(langpipe::format_conllu(nlp.annotate_conllu(s)).c_str(), stdout);
    return 0;
  }
  if (a.text.empty() || a.text == "-") {
    std::stringstream in;
    in << std::cin.rdbuf();
    // The input is kept whole, line ends included: a piped "Hi" with its newline is a text of 3
    // characters.
    a.text = in.str();
  }
  langpipe::AnnotateOptions options;
  options.english_labels = !a.ud;
  options.labels_written_with_capitals = a.labels;
  if (a.labels) {
    // These word tests are set only with --labels; without it the options keep their defaults.
    options.can_be_adjective = [](std::string_view word) { return lexicon::Lexicon::instance().is_adjective(word); };
    options.can_be_noun = [](std::string_view word) { return lexicon::Lexicon::instance().is_noun(word); };
    options.opening_command = [](std::string_view word) {
      return svo_reader::construct_words_of("en", svo_reader::Construct::Frame, "").count(word) > 0;
    };
  }
  // Tokens must exist before annotation, since the names of the schema are located in this doc and
  // handed over through options.
  langpipe::Doc doc = nlp.make_doc(a.text);
  // As the ask road does: Spanish names of several words read as one, English
  // fields named by one word listed as nouns (see svo_reader/written_names.h).
  if (const auto names = svo_reader::written_names_of_schema(attributes); names && a.lang == "es")
    options.names_written_as_one = svo_reader::written_name_spans(doc, *names);
  else if (names && a.lang == "en")
    options.fields_named_by_one_word = svo_reader::field_word_positions(doc, *names);
  // Works on doc in place, so options must be complete by now and printing must come after.
  nlp.annotate(doc, options);
  if (a.json) print_json(doc);
  else print_table(doc);
  return 0;
}

// Initialising this constant is what registers the command; its value is not read here.
const bool registered = register_command("parse", &parse_command);

}  // namespace
}  // namespace zembrota::app
