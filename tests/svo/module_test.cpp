// Loading the reader: the token attribute and the services handed to the
// schema term matcher; the matcher's view of a record.
#include <gtest/gtest.h>

#include "hostkit/modules.h"
#include "langpipe/doc.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/svo_reader/transformation.h"
#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

// Loads the reader by its module name, then checks what the schema term matcher works with: a set
// of callable services and a reference view of a parsed record. The first test loads the module
// before it asks for the services. The second parses a sentence, turns it into records and
// converts the first of them into the view.
class ReaderModule : public svotest::PipelineTest {};

TEST_F(ReaderModule, LoadingRegistersTheTokenAttributeAndBindsTheMatcherServices) {
  hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.svo_reader");
  EXPECT_TRUE(langpipe::has_token_extension("dbpedia_raw_result"));
  auto services = sro_query_builder::classification_services();
  EXPECT_TRUE(services.is_subjects_pos("NOUN"));
  EXPECT_FALSE(services.is_subjects_pos("ADP"));
  auto pipeline = services.initialize_nlp_model("en", {});
  Frame table = services.create_tokens_list(pipeline, {{"orders", "NOUN", "dobj", "open orders", nullptr}}, {});
  ASSERT_EQ(table.rows(), 1u);
  // A token without a class carries this text in its cell, so code that looks for unclassified
  // tokens has to compare with it.
  EXPECT_EQ(table.at(0, "best_class").as_text(), "no classification");
}

TEST_F(ReaderModule, MatcherViewOfARecord) {
  auto nlp = pipeline("en");
  std::vector<SVO_sub_sentence_class> records;
  transform_sentence_corpus_into_SVO_structure(*nlp, records, "", (*nlp)("Show the open purchase orders."), "Sentence", "",
                                               0, "", {.display_dependencies = false, .identify_token_entities = false});
  ASSERT_EQ(records.size(), 1u);
  auto ref = zembrota::sro_query_builder::to_svo_sub_sentence_ref(records[0]);
  ASSERT_EQ(ref.object_tokens.size(), 1u);
  EXPECT_EQ(ref.object_tokens[0].text, "orders");
  // The token's text is the head noun alone, while the whole entity text adds its compound,
  // "purchase". The adjective "open" is in neither.
  EXPECT_EQ(ref.object_tokens[0].whole_entity_text, "purchase orders");
  ASSERT_EQ(ref.object_modifiers.size(), 1u);
  ASSERT_EQ(ref.object_modifiers[0]->size(), 1u);
  // The object's single modifier entry is a group and not a plain token, so readers of the view
  // must tell the two apart.
  EXPECT_TRUE((*ref.object_modifiers[0])[0].is_group());
}

}  // namespace
}  // namespace zembrota::svo_reader
