// Pipelines kept per locale, intent text and intent splitting, and the
// schema-name replacement.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>

#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/svo_reader/intent.h"
#include "modules/nlp/native_road/svo_reader/schema_names.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/platform/data_substrate/key_value_store.h"
#include "support/log_capture.h"
#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

TEST(PipelineNames, PackageTable) {
  EXPECT_EQ(spacy_model_name_for_locale("en", true), "en_core_web_trf");
  EXPECT_EQ(spacy_model_name_for_locale("en", false), "en_core_web_lg");
  EXPECT_EQ(spacy_model_name_for_locale("es", true), "es_dep_news_trf");
  EXPECT_EQ(spacy_model_name_for_locale("es", false), "es_core_news_lg");
  EXPECT_EQ(spacy_model_name_for_locale("fr", true), "");
  EXPECT_EQ(spacy_model_name_for_locale("EN", true), "");
}

class Pipelines : public svotest::PipelineTest {};

TEST_F(Pipelines, OnePerLocaleKeptAcrossLanguageSwitches) {
  Nlp en = pipeline("en");
  Nlp es = pipeline("es");
  EXPECT_EQ(en->lang(), "en");
  EXPECT_EQ(es->lang(), "es");
  EXPECT_EQ(current_nlp_pipeline().second, "es");
  // Back to English: the same pipeline, nothing rebuilt.
  EXPECT_EQ(pipeline("en"), en);
  EXPECT_EQ(current_nlp_pipeline().first, en);
  EXPECT_EQ(_loaded_nlp_pipeline("es"), es);
  EXPECT_EQ(_loaded_nlp_pipeline("fr"), nullptr);
  auto [nlp, locale] = initialize_nlp(svotest::sentence_record("es"), nullptr, nullptr, false);
  EXPECT_EQ(nlp, es);
  EXPECT_EQ(locale, "es");
}

TEST_F(Pipelines, ConcurrentMixedTrafficSharesThePipelines) {
  Nlp en = pipeline("en"), es = pipeline("es");
  std::vector<std::thread> threads;
  std::vector<Nlp> got(16);
  for (int k = 0; k < 16; ++k)
    threads.emplace_back([&, k] { got[k] = pipeline(k % 2 ? "es" : "en"); });
  for (auto& t : threads) t.join();
  for (int k = 0; k < 16; ++k) EXPECT_EQ(got[k], k % 2 ? es : en);
}

TEST_F(Pipelines, UnknownLocaleFailsAndKeepsTheOthers) {
  Nlp en = pipeline("en");
  EXPECT_ANY_THROW(pipeline("fr"));
  EXPECT_EQ(_loaded_nlp_pipeline("en"), en);
  EXPECT_EQ(_loaded_nlp_pipeline("fr"), nullptr);
}

// A caller that hands in a key-value store with caching on keeps the
// pipeline there: three entries, written once in the order pipeline,
// configuration, vocabulary; a later build of the language rebuilds the
// stored pipeline (with the classes it was stored with) and writes nothing.
TEST_F(Pipelines, CachedInAKeyValueStoreAndRebuiltFromIt) {
  detail::forget_pipelines_for_tests();
  data_substrate::MemoryKeyValueStore store;
  const ClassificationData classes = {{"Customer", {"the customers"}}, {"Order", {"the orders"}}};
  Nlp built;
  {
    testsupport::LogCapture log;
    built = initialize_nlp_model("en", &store, {.cache_nlp = true, .classification_data = classes});
    EXPECT_TRUE(log.contains("Caching the nlp pipeline in Redis..."));
  }
  EXPECT_EQ(store.keys_in_order_set(), (std::vector<std::string>{"nlp_pipeline_en", "nlp_config_en", "nlp_vocab_en"}));
  const std::optional<std::string> stored = store.get("nlp_pipeline_en");
  ASSERT_TRUE(stored);

  detail::forget_pipelines_for_tests();
  testsupport::LogCapture log;
  Nlp rebuilt = initialize_nlp_model("en", &store, {.cache_nlp = true, .classification_data = {{"Other", {"x"}}}});
  EXPECT_TRUE(log.contains("Retrieving the existing nlp pipeline in memory for language: en")) << log.text();
  EXPECT_FALSE(log.contains("Creating the nlp pipeline"));
  EXPECT_NE(rebuilt, built);
  EXPECT_EQ(rebuilt->classification_data(), classes) << "the stored component, not the data handed in";
  EXPECT_EQ(store.keys_in_order_set().size(), 3u);
  EXPECT_EQ(store.get("nlp_pipeline_en"), stored) << "an entry is never replaced";
  // The rebuilt pipeline reads an ask as the one it was stored from.
  const std::string ask = "how many orders did each customer place in 2024?";
  const ParseHandle a = (*built)(ask), b = (*rebuilt)(ask);
  ASSERT_EQ(a->size(), b->size());
  for (int k = 0; k < static_cast<int>(a->size()); ++k) {
    EXPECT_EQ((*a)[k].tag_(), (*b)[k].tag_()) << k;
    EXPECT_EQ((*a)[k].dep_(), (*b)[k].dep_()) << k;
    EXPECT_EQ((*a)[k].head().i(), (*b)[k].head().i()) << k;
  }

  // A store that lost the configuration entry: the rebuild fails and the
  // locale is left without a pipeline, as before the call.
  detail::forget_pipelines_for_tests();
  data_substrate::MemoryKeyValueStore damaged;
  damaged.setnx("nlp_pipeline_en", *stored);
  EXPECT_ANY_THROW(initialize_nlp_model("en", &damaged, {.cache_nlp = true}));
  EXPECT_EQ(_loaded_nlp_pipeline("en"), nullptr);
  EXPECT_EQ(damaged.keys_in_order_set(), std::vector<std::string>{"nlp_pipeline_en"}) << "nothing written";
  // Caching off: the store is neither read nor written.
  data_substrate::MemoryKeyValueStore unused;
  EXPECT_TRUE(initialize_nlp_model("en", &unused));
  EXPECT_TRUE(unused.keys_in_order_set().empty());
  detail::forget_pipelines_for_tests();
}

// A text parsed lately is served again, but only by the pipeline that parsed
// it: a pipeline built where a freed one lived never gets the old parses.
TEST(PipelineParses, KeptPerPipelineAndText) {
  auto blank = [](const std::string& lang) {
    return std::make_shared<const NlpPipeline>(langpipe::Pipeline::blank(lang), "blank_" + lang, ClassificationData{});
  };
  Nlp en = blank("en");
  ParseHandle first = (*en)("list the orders");
  for (const char* other : {"a", "b", "c"}) (*en)(other);
  EXPECT_EQ((*en)("list the orders"), first);
  EXPECT_NE((*en)("list the orders."), first);
  for (int k = 0; k < 8; ++k) {
    en = blank("en");
    EXPECT_NE((*en)("list the orders"), first);
    Nlp es = blank("es");
    first = (*es)("list the orders");
    EXPECT_EQ(first->lang(), "es");
    es.reset();
    en.reset();
    Nlp again = blank("en");
    EXPECT_EQ((*again)("list the orders")->lang(), "en");
  }
}

// "perform" and "execute" name the action "perform".
std::string perform_keywords(const std::string&, const std::string& text, const SynonymsTable&) {
  std::string lower = text;
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == "perform" || lower == "execute" ? std::string("perform") : std::string();
}

class Intent : public svotest::PipelineTest {
 protected:
  std::vector<std::string> split(const std::string& text, const std::string& lang = "en") {
    return split_sentence_into_intent_sentences(text, lang, nullptr, pipeline(lang), perform_keywords);
  }
  static std::string intent_text(const std::string& text, const std::string& action, const std::string& lang) {
    return identify_sentence_intent_text(text, action, lang, {.action_keywords = perform_keywords});
  }
};

// "laid" of a value before the noun read as the verb, the question's own
// verb joined to it with nothing below it: one ask, not two.
TEST_F(Intent, AVerbWithNoWordOfItsOwnIsNoRequest) {
  const std::string text = "How many completed sailings did laid up vessels make?";
  EXPECT_EQ(split(text), std::vector<std::string>{text});
}

TEST_F(Intent, CompoundAsksSplitInOrder) {
  EXPECT_EQ(split("Show the customers and create a bar chart of their sales."),
            (std::vector<std::string>{"Show the customers", "create a bar chart of their sales"}));
  EXPECT_EQ(split("Find the products and then show the vendors"),
            (std::vector<std::string>{"Find the products", "show the vendors"}));
  EXPECT_EQ(split("Muestra las ventas de enero y crea un gráfico.", "es"),
            (std::vector<std::string>{"Muestra las ventas de enero", "crea un gráfico"}));
}

// A verb between quotation marks is a word of a quoted value ("the record 'May
// There Be Peace'"), never a request of its own; outside them it still splits.
TEST_F(Intent, QuotedValuesAreNeverRequests) {
  for (const std::string text : {"show the songs on the record 'May There Be Peace'",
                                 "show the songs on the record \"May There Be Peace\"",
                                 "show the films titled 'Get Out' and 'Stand By Me'",
                                 "How many gigs does the venue 'Let It Rock' have?"})
    EXPECT_EQ(split(text), std::vector<std::string>{text}) << text;
  EXPECT_EQ(split("Show the albums 'May There Be Peace' and create a bar chart of their sales."),
            (std::vector<std::string>{"Show the albums 'May There Be Peace'", "create a bar chart of their sales"}));
}

// A verb after a modal says what the records can do, never asks anything:
// "... and can seat more than 2 guests" is a condition of the first request.
TEST_F(Intent, VerbsAfterAModalAreConditions) {
  const std::string text = "Find all the halls that have a fee higher than 160 and can seat more than 2 guests.";
  EXPECT_EQ(split(text), std::vector<std::string>{text});
}

// A verb joined right after a relative clause goes on with the clause's
// records, whatever the tagger hangs it on; after a main clause it is a
// request of its own.
TEST_F(Intent, VerbsJoinedToARelativeClauseAreConditions) {
  for (const std::string text : {"Show the names of the clinics that are opened after 2001 and have the status \"Open\".",
                                 "List the ferries that were built before 1990 and carry more than 40 cars.",
                                 // a subject opened by "whose", its verb tagged as a base form
                                 "Count the harbours whose label contain the term 'North'."})
    EXPECT_EQ(split(text), std::vector<std::string>{text});
  EXPECT_EQ(split("Count the clinics in Leeds and list the doctors.").size(), 2u);
}

// "..., and order the results by ...": a step on the answer of the steps
// before, with the vocabulary's word for that answer, is no ask of its own.
TEST_F(Intent, StepsOnTheResultsStayWhole) {
  const Frame vocabulary = zembrota::schema_loader::parse_synonyms_csv(
      "term,synonym,keyword_type,interpretation\nresults,results,object_modifier,\n");
  const auto synonyms = std::make_shared<const Frame>(vocabulary);
  const std::string text = "Give the names of the guests, and order the results by their age.";
  EXPECT_EQ(split_sentence_into_intent_sentences(text, "en", synonyms, pipeline("en"), perform_keywords),
            std::vector<std::string>{text});
  EXPECT_EQ(split_sentence_into_intent_sentences("Give the guests and order the hotels by their age.", "en",
                                                 synonyms, pipeline("en"), perform_keywords)
                .size(),
            2u);
}

// A command joined to another with no subject of its own is a command
// whatever form the tagger gave it (the present "create" of a lower-case
// word); a lead-in leads into the one request after its colon, the tagger
// taking that request's verb for a noun or not.
TEST_F(Intent, CommandsAndLeadInsWhateverTheirTags) {
  EXPECT_EQ(split("Create a bar chart and then create a pie chart."),
            (std::vector<std::string>{"Create a bar chart", "create a pie chart"}));
  EXPECT_EQ(split("Perform the following: find the open orders."), std::vector<std::string>{"find the open orders"});
  EXPECT_EQ(split("Perform the following: list the cancelled orders."),
            std::vector<std::string>{"list the cancelled orders"});
  // the lead-in's own object is no request ("check" is no verb there)
  EXPECT_EQ(split("Perform the overdue invoices check."), std::vector<std::string>{"Perform the overdue invoices check."});
  EXPECT_EQ(intent_text("Perform the following: list the cancelled orders.", "perform", "en"),
            "list the cancelled orders");
}

// A verb with a subject of its own says what something does or has (a
// relative clause written without its pronoun): no request to split by.
TEST_F(Intent, AVerbWithASubjectOfItsOwnIsNoRequest) {
  for (const std::string text : {"Give the suites Birch Court hotel keeps.",
                                 "Give the tools Iris Vale workshop have."})
    EXPECT_EQ(split(text), std::vector<std::string>{text}) << text;
  EXPECT_EQ(split("Find the lodges and show the rooms."),
            (std::vector<std::string>{"Find the lodges", "show the rooms"}));
}

TEST_F(Intent, StepsThatReferBackStayWhole) {
  for (const std::string text : {"Show the orders and then count them.", "Find all products and show their prices.",
                                 "Propose an allocation strategy and then optimize the allocation strategy."})
    EXPECT_EQ(split(text), std::vector<std::string>{text}) << text;
  EXPECT_EQ(split("Busca todos los productos y muestra sus precios.", "es"),
            std::vector<std::string>{"Busca todos los productos y muestra sus precios."});
}

// A part leaves out words its neighbours own (a comma of the clause before):
// the words around the gap stay apart, never glued into one.
TEST_F(Intent, PartsKeepTheWordsOfTheAsk) {
  for (const std::string text :
       {"See the first 10 Customers and the Phone and the Segment and the Credit Limit, group by the Phone and the "
        "Segment, order by the descending Credit Limit.",
        "Show the customers and the Segment, then create a bar chart of their sales."}) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
      while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.pop_back();
      words.insert(w);
    }
    const auto parts = split(text);
    EXPECT_GT(parts.size(), 1u) << text;
    for (const auto& part : parts) {
      std::istringstream words_of_part(part);
      for (std::string w; words_of_part >> w;) {
        while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.pop_back();
        EXPECT_TRUE(words.count(w)) << "'" << w << "' in '" << part << "'";
      }
    }
  }
}

// A verb leads in to the action when the action is one of the words, blank
// separated in any way, that the keyword lookup gives for it; a word that
// only holds the action's letters names another action.
TEST_F(Intent, AVerbLeadsInWhenTheActionIsOneOfItsKeywords) {
  const ParseHandle doc = (*pipeline("en"))("Perform the following: find the open orders.");
  const langpipe::Token verb = (*doc)[0];
  ASSERT_EQ(verb.pos_(), "VERB");
  struct Case {
    const char* keywords;
    bool leads_in;
  };
  for (const auto& [keywords, leads_in] : {Case{"perform", true}, Case{"query  perform", true},
                                           Case{"\tperform\nquery ", true}, Case{"performs query", false},
                                           Case{"per form", false}, Case{"", false}, Case{"   ", false}}) {
    const std::string answer = keywords;
    const ActionKeywordLookup lookup = [answer](const std::string&, const std::string&, const SynonymsTable&) {
      return answer;
    };
    EXPECT_EQ(_resolves_to_action(verb, "perform", "en", nullptr, lookup), leads_in) << "'" << keywords << "'";
  }
}

TEST_F(Intent, NothingToSplit) {
  EXPECT_EQ(split(""), std::vector<std::string>{""});
  EXPECT_EQ(split("Show the open orders"), std::vector<std::string>{"Show the open orders"});  // as typed, no period
  EXPECT_EQ(split("Show the orders. Then show the vendors."),
            std::vector<std::string>{"Show the orders. Then show the vendors."});
  EXPECT_EQ(split_sentence_into_intent_sentences("Show the orders and count the lines", "fr"),
            std::vector<std::string>{"Show the orders and count the lines"});
}

TEST_F(Intent, IntentText) {
  pipeline("en");
  EXPECT_EQ(intent_text("Find the orders, which have a discount", "query", "en"), "Find the orders");
  EXPECT_EQ(intent_text("Execute the following: find the open orders", "perform", "en"),
            "find the open orders");
  EXPECT_EQ(intent_text("Perform the following.", "perform", "en"), "Perform the following.");
  EXPECT_EQ(intent_text("Show the orders. Then show the vendors.", "", "en"), "Show the orders");
  EXPECT_EQ(intent_text("", "perform", "en"), "");
  EXPECT_EQ(intent_text("Show the orders", "", "fr"), "Show the orders");
}

TEST(SchemaNames, ReplacesDisplayNamesByTechnicalNames) {
  Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                 {{Value("PurchaseOrder"), Value("Purchase Order")}, {Value("Order"), Value("Order")}});
  Frame attributes = Frame::from_rows(
      {"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"},
      {{Value("unit_price"), Value("Unit Price")}, {Value("unit_price"), Value("Unit Price")},
       {Value("name"), Value("Name")}, {Value("full_name"), Value("Name")}, {Value("net"), Value("Price (net)")}});
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  EXPECT_EQ(replace_known_schema_names("show the unit price of each purchase order", types, attributes),
            "show the unit_price of each PurchaseOrder");
  EXPECT_EQ(replace_known_schema_names("UNIT PRICE of purchase orders", types, attributes), "unit_price of PurchaseOrders");
  EXPECT_EQ(replace_known_schema_names("the Name and the price (net)", types, attributes), "the Name and the net");
  EXPECT_EQ(replace_known_schema_names("nothing here", Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, {}),
                                       Frame::from_rows({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}, {})),
            "nothing here");
  hostkit::set_log_sink({});
}


// The names of several words a scope reads are those of its own schema: a
// schema that holds its table keeps them for the next scope on it, another
// schema (or the same labels changed in a copy) gets its own, and a scope on
// the table of the scope around it reads nothing again.
TEST(WrittenNames, EachSchemaGivesItsOwnNamesAndKeepsThemWhileItLives) {
  auto schema_with = [](const char* label) {
    return std::make_shared<const Frame>(Frame::from_rows(
        {"ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_NAME", "ENTITY_ATTR_IS_PK"},
        {{Value("Harbour"), Value(label), Value("berth_fee"), Value(false)}}));
  };
  auto names_in = [](const std::shared_ptr<const Frame>& schema) {
    const WrittenNamesScope scope(schema.get(), schema);
    const auto names = current_written_names();
    return names ? names->names : std::vector<std::vector<std::string>>{};
  };
  const auto first = schema_with("Berth fee");
  EXPECT_EQ(names_in(first), (std::vector<std::vector<std::string>>{{"berth", "fee"}}));
  const auto kept = [&] {
    const WrittenNamesScope scope(first.get(), first);
    return current_written_names();
  }();
  {
    const WrittenNamesScope outer(first.get(), first);
    const auto read = current_written_names();
    EXPECT_EQ(read, kept) << "kept by the schema that holds them";
    const WrittenNamesScope inner(first.get());
    EXPECT_EQ(current_written_names(), read);
  }
  const auto other = schema_with("Mooring charge");
  EXPECT_EQ(names_in(other), (std::vector<std::vector<std::string>>{{"mooring", "charge"}}));
  EXPECT_EQ(names_in(first), (std::vector<std::vector<std::string>>{{"berth", "fee"}}));
}

// A name of several words stands where its words are written, its first
// word also in the plural (with "s" or "es"), the others as they are; at
// each place the longest name is taken.
TEST(WrittenNames, SpansTakeTheLongestNameAtEachPlace) {
  const auto schema = std::make_shared<const Frame>(Frame::from_rows(
      {"ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_NAME", "ENTITY_ATTR_IS_PK"},
      {{Value("Línea de pedido"), Value("Precio unitario"), Value("unit_price"), Value(false)},
       {Value("Línea de pedido"), Value("Precio unitario neto"), Value("net_price"), Value(false)},
       {Value("Ship"), Value("Home port"), Value("port"), Value(false)},
       {Value("Ship"), Value("Unidad de medida"), Value("unit"), Value(false)}}));
  const auto names = written_names_of_schema(schema.get(), schema);
  ASSERT_TRUE(names);
  const std::vector<std::string> words = {"las",    "líneas",   "de",   "pedido", "con",   "precio",   "unitario",
                                          "neto",   "y",        "precio", "unitario", "home", "ports",  "homes",
                                          "port",   "unidades", "de",   "medida"};
  const auto doc = langpipe::Doc::from_words(words, std::vector<bool>(words.size(), true), "es");
  EXPECT_EQ(written_name_spans(doc, *names),
            (std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {5, 8}, {9, 11}, {13, 15}, {15, 18}}));
}

}  // namespace
}  // namespace zembrota::svo_reader
