// The SVO sub-sentence record: fresh defaults, the shared lists of copies,
// its text forms and its JSON mapping.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::svo_reader {
namespace {

// Leaving type unset makes the constructor throw; every other field may be left out, as the tests
// below do.
TEST(SvoRecord, TypeIsRequired) { EXPECT_THROW(SVO_sub_sentence_class({}), std::invalid_argument); }

TEST(SvoRecord, DefaultsAreFreshPerRecord) {
  SVO_sub_sentence_class a({.type = "Sentence"}), b({.type = "Sentence"});
  // A fresh verbs list already holds one entry, while objects starts empty, so code that checks
  // for "no verbs" cannot rely on the size alone.
  EXPECT_EQ(*a.verbs, std::vector<std::string>{""});
  // The lists sit behind pointers. If the defaults were one shared list, these pushes through a
  // would show up in b.
  a.verbs->push_back("show");
  a.objects->push_back("orders");
  EXPECT_EQ(*b.verbs, std::vector<std::string>{""});
  EXPECT_TRUE(b.objects->empty());
}

TEST(SvoRecord, TextFormOfAnEmptyRecord) {
  SVO_sub_sentence_class r({.type = "Sentence"});
  // The whole string is compared, so the uneven blanks and separators are part of the form and
  // must not be tidied.
  EXPECT_EQ(r.str(),
            "\n\ntype: Sentence ||  \n\nnl_sub_sentence_text: \n\n ||| subjects: []|| subject_tokens: []\n\n ||| "
            "verbs: [''] || verb_tokens: []\n\n ||| objects: []|| object_tokens: []\n\n ||| subject_modifiers:[]\n\n ||| "
            "object_modifiers: []\n\n ||| ");
}

TEST(SvoRecord, TextFormQuotesLikePython) {
  SVO_sub_sentence_class r({.type = "Sub Sent_1.1",
                            .nl_sentence_text = "Show the vendor's orders",
                            .subjects = new_list<std::string>({"vendor's", "x"}),
                            .object_modifiers = std::make_shared<ModifierEntries>(ModifierEntries{{{"top", "10"}}, {}})});
  // An entry with an apostrophe switches to double quotes, while its plain neighbour keeps single
  // ones.
  EXPECT_NE(r.str().find("subjects: [\"vendor's\", 'x']||"), std::string::npos);
  // Of the two modifier entries, the first holds one pair and the second none, which still prints
  // as [].
  EXPECT_NE(r.str().find("object_modifiers: [[['top', '10']], []]"), std::string::npos);
  // With position 0, rfind can match only at the start, so this checks a prefix and leaves the
  // later fields open.
  EXPECT_EQ(r.repr().rfind("SVO_sub_sentence_class(type='Sub Sent_1.1', nl_sentence_text=\"Show the vendor's orders\"", 0),
            0u);
}

TEST(SvoRecord, CopySharesListsUntilAFieldIsReplaced) {
  SVO_sub_sentence_class original({.type = "Sentence", .objects = new_list<std::string>({"orders"})});
  SVO_sub_sentence_class copy = original.my_copy();
  // This compares the pointers, not the contents: both records hold the very same list.
  EXPECT_EQ(copy.objects, original.objects);
  EXPECT_EQ(copy, original);
  copy.objects->push_back("customers");  // in place: seen by both
  EXPECT_EQ(original.objects->size(), 2u);
  copy.objects = new_list<std::string>({"vendors"});  // replaced: the original keeps its list
  EXPECT_EQ(*original.objects, (std::vector<std::string>{"orders", "customers"}));
  EXPECT_FALSE(copy == original);
}

TEST(SvoRecord, AttributeMappingInDeclarationOrder) {
  SVO_sub_sentence_class r({.type = "Sentence", .verbs = new_list<std::string>({"show"})});
  auto j = r.attribute_mapping();
  std::vector<std::string> keys;
  // The ordered JSON type keeps insertion order; the plain one would sort the keys by name and
  // lose the declaration order.
  for (const auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, svo_field_names());
  EXPECT_EQ(j["verbs"], nlohmann::ordered_json::array({"show"}));
}

}  // namespace
}  // namespace zembrota::svo_reader
