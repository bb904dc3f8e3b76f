/*
 * Builds small documents by hand, writing heads and labels straight into the token data, so the
 * expected results need no trained model. The tree, entity, extension and byte tests start from
 * sample_doc(), so a change to its tree shifts their indices; the diagram test makes its own three
 * tokens. Heads are document indices, and a root points at itself. After writing through data(),
 * the code calls invalidate() before it navigates or renders.
 */
#include <gtest/gtest.h>

#include "langpipe/diagram.h"
#include "langpipe/doc.h"
#include "langpipe/model_io.h"

namespace {

using langpipe::Doc;

// "the customers from Madrid ordered books": a small hand-made tree.
Doc sample_doc() {
  // The flags say whether a space follows the word: "books" has none, so the full stop joins it in
  // the text.
  Doc doc = Doc::from_words({"the", "customers", "from", "Madrid", "ordered", "books", "."},
                            {true, true, true, true, true, false, false}, "en");
  // Token 4, "ordered", holds its own index and is the root.
  const int heads[] = {1, 4, 1, 2, 4, 4, 4};
  const char* deps[] = {"det", "nsubj", "prep", "pobj", "ROOT", "dobj", "punct"};
  const char* pos[] = {"DET", "NOUN", "ADP", "PROPN", "VERB", "NOUN", "PUNCT"};
  auto& d = doc.data();
  for (int k = 0; k < 7; ++k) {
    d.tokens[static_cast<size_t>(k)].head = heads[k];
    d.tokens[static_cast<size_t>(k)].dep = deps[k];
    d.tokens[static_cast<size_t>(k)].pos = pos[k];
  }
  d.parsed = d.tagged = true;
  // Has to follow the last write to the tokens, since heads were changed directly and not through
  // the Doc.
  d.invalidate();
  return doc;
}

std::vector<int> indices(const std::vector<langpipe::Token>& tokens) {
  std::vector<int> out;
  for (const auto& t : tokens) out.push_back(t.i());
  return out;
}

TEST(Doc, TreeNavigation) {
  Doc doc = sample_doc();
  auto verb = doc[4];
  EXPECT_EQ(verb.head(), verb);  // the root is its own head
  // The root is its own head but is not listed among its children.
  EXPECT_EQ(indices(verb.children()), (std::vector<int>{1, 5, 6}));
  EXPECT_EQ(indices(verb.lefts()), (std::vector<int>{1}));
  EXPECT_EQ(indices(verb.rights()), (std::vector<int>{5, 6}));
  // A subtree includes the token it starts from and comes in document order.
  EXPECT_EQ(indices(doc[1].subtree()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(doc[1].left_edge().i(), 0);
  EXPECT_EQ(doc[1].right_edge().i(), 3);
  // Nearest first: 3 hangs on 2, 2 on 1 and 1 on 4, where the walk ends because 4 is its own head.
  EXPECT_EQ(indices(doc[3].ancestors()), (std::vector<int>{2, 1, 4}));
  EXPECT_TRUE(verb.is_ancestor(doc[3]));
  EXPECT_FALSE(doc[3].is_ancestor(verb));
  EXPECT_EQ(doc[1].n_lefts(), 1);
  EXPECT_EQ(doc[1].n_rights(), 1);
  EXPECT_EQ(doc.all().root(), verb);
  EXPECT_TRUE(doc[6].is_punct());
  // There is no token before the first, so the optional is empty; without an argument nbor() steps
  // one to the right.
  EXPECT_FALSE(doc[0].nbor(-1).has_value());
  EXPECT_EQ(doc[0].nbor()->i(), 1);
  EXPECT_EQ(doc.text(), "the customers from Madrid ordered books.");
  EXPECT_EQ(doc[5].text_with_ws(), "books");
}

TEST(Doc, EntitiesSetIobAndRejectOverlaps) {
  Doc doc = sample_doc();
  EXPECT_EQ(doc[0].ent_iob_(), "");  // never set
  // The end is exclusive: span(2, 4) covers tokens 2 and 3.
  doc.set_ents({doc.span(2, 4, "GPE")});
  EXPECT_EQ(doc[2].ent_iob_(), "B");
  EXPECT_EQ(doc[3].ent_iob_(), "I");
  EXPECT_EQ(doc[3].ent_type_(), "GPE");
  // Setting entities also marks the tokens outside them, so token 0 goes from "" to "O".
  EXPECT_EQ(doc[0].ent_iob_(), "O");
  ASSERT_EQ(doc.ents().size(), 1u);
  EXPECT_EQ(doc.ents()[0].text(), "from Madrid");
  // The spans share token 1. In the next check the end 9 lies past the 7 tokens, and the throw may
  // come from span() or set_ents(), as both are in the checked expression.
  EXPECT_THROW(doc.set_ents({doc.span(0, 2, "A"), doc.span(1, 3, "B")}), std::invalid_argument);
  EXPECT_THROW(doc.set_ents({doc.span(5, 9, "A")}), std::invalid_argument);
}

TEST(Doc, ExtensionsArePerDocumentWithRegisteredDefaults) {
  // Registration outlasts a single Doc, so a repeated run in the same process finds the name
  // taken; without force that throws, as the last check shows. The default is spelled int64_t
  // because std::get must name the exact type held.
  langpipe::register_token_extension("doc_test_flag", int64_t{7}, /*force=*/true);
  Doc a = sample_doc(), b = sample_doc();
  EXPECT_EQ(std::get<int64_t>(a[1].ext().get("doc_test_flag")), 7);
  // A value may have another type than the default: the string replaces the integer for this
  // document, while b still reads 7.
  a[1].ext().set("doc_test_flag", std::string("x"));
  EXPECT_EQ(std::get<std::string>(a[1].ext().get("doc_test_flag")), "x");
  EXPECT_EQ(std::get<int64_t>(b[1].ext().get("doc_test_flag")), 7);
  EXPECT_THROW(a[1].ext().get("never_registered"), std::out_of_range);
  EXPECT_THROW(a[1].ext().set("never_registered", true), std::out_of_range);
  EXPECT_THROW(langpipe::register_token_extension("doc_test_flag"), std::invalid_argument);
}

TEST(Doc, BytesRoundTripKeepsEverything) {
  langpipe::register_token_extension("doc_test_note", {}, true);
  Doc doc = sample_doc();
  doc.set_ents({doc.span(3, 4, "GPE")});
  doc[3].ext().set("doc_test_note", 2.5);
  Doc back = Doc::from_bytes(doc.to_bytes());
  // Stops the test on a mismatch, because the loop below indexes both documents up to this size.
  ASSERT_EQ(back.size(), doc.size());
  EXPECT_EQ(back.text(), doc.text());
  for (int k = 0; k < doc.size(); ++k) {
    EXPECT_EQ(back[k].head().i(), doc[k].head().i());
    EXPECT_EQ(back[k].dep_(), doc[k].dep_());
    EXPECT_EQ(back[k].pos_(), doc[k].pos_());
    EXPECT_EQ(back[k].idx(), doc[k].idx());
    EXPECT_EQ(back[k].ent_iob_(), doc[k].ent_iob_());
  }
  EXPECT_EQ(back.ents()[0].label_(), "GPE");
  EXPECT_EQ(std::get<double>(back[3].ext().get("doc_test_note")), 2.5);
  EXPECT_TRUE(back.is_parsed());
}

TEST(Doc, MalformedBytesAreRejected) {
  std::string bytes = sample_doc().to_bytes();
  EXPECT_THROW(Doc::from_bytes("garbage"), std::runtime_error);
  // Cuts near the start, in the middle and one byte before the end; even the last missing byte
  // must be noticed.
  for (size_t cut : {size_t{6}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_THROW(Doc::from_bytes(std::string_view(bytes).substr(0, cut)), std::runtime_error) << cut;
  std::string extra = bytes + "x";
  EXPECT_THROW(Doc::from_bytes(extra), std::runtime_error);
}

TEST(Doc, MorphAnalysisReadsFeatures) {
  langpipe::MorphAnalysis m("Number=Plur|PronType=Ind,Rel");
  // Values are split at commas, so one feature can give several; an absent feature gives an empty
  // list.
  EXPECT_EQ(m.get("Number"), (std::vector<std::string>{"Plur"}));
  EXPECT_EQ(m.get("PronType"), (std::vector<std::string>{"Ind", "Rel"}));
  EXPECT_TRUE(m.get("Case").empty());
  EXPECT_TRUE(langpipe::MorphAnalysis("_").empty());
}

TEST(Diagram, SvgHasOneArcPerDependentAndEscapesText) {
  Doc doc = Doc::from_words({"<b>", "&", "x"}, {true, true, false}, "en");
  auto& d = doc.data();
  d.tokens[0].head = 2;
  d.tokens[0].dep = "nsubj";
  d.tokens[1].head = 2;
  d.tokens[1].dep = "cc";
  d.tokens[2].head = 2;
  d.tokens[2].dep = "ROOT";
  d.invalidate();
  langpipe::DiagramOptions options;
  options.compact = true;
  std::string svg = langpipe::render_dependency_svg(doc.all(), options);
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  size_t arcs = 0;
  // The closing quote in the search text keeps longer class names that begin the same way out of
  // the count.
  for (size_t p = svg.find("langpipe-arc\""); p != std::string::npos; p = svg.find("langpipe-arc\"", p + 1)) ++arcs;
  // Three tokens, but the root draws no arc to itself.
  EXPECT_EQ(arcs, 2u);
  EXPECT_NE(svg.find("&lt;b&gt;"), std::string::npos);
  EXPECT_NE(svg.find("&amp;"), std::string::npos);
  EXPECT_EQ(svg.find("<b>"), std::string::npos);
  EXPECT_NE(svg.find(">nsubj<"), std::string::npos);
  // Each label follows its own arc, whose path the given id names; the
  // compact arc is straight lines, the other a curve.
  options.id = "d\"1";
  svg = langpipe::render_dependency_svg(doc.all(), options);
  // The quote in the id has to be escaped in each attribute that carries it, and the label's href
  // must spell the arc's id the same way or it points at nothing.
  EXPECT_NE(svg.find(R"(id="d&quot;1" class="langpipe-dep")"), std::string::npos);
  EXPECT_NE(svg.find(R"(id="arrow-d&quot;1-0" stroke-width="2px" d="M50,)"), std::string::npos);
  EXPECT_NE(svg.find(R"(xlink:href="#arrow-d&quot;1-1")"), std::string::npos);
  // " C" would begin a curve command in the path data, so its absence shows straight lines; the
  // non-compact drawing below must contain it.
  EXPECT_EQ(svg.find(" C"), std::string::npos);
  options.compact = false;
  svg = langpipe::render_dependency_svg(doc.all(), options);
  EXPECT_NE(svg.find(R"(d="M50,)"), std::string::npos);
  EXPECT_NE(svg.find(" C50,"), std::string::npos);
}

TEST(ModelIo, ByteReaderNeverReadsPastTheEnd) {
  langpipe::ByteWriter w;
  w.str("hello");
  // 300 does not fit in the 7 bits a varint byte carries, so this reads a value of more than one
  // byte.
  w.varint(300);
  std::string buf = w.buffer();
  langpipe::ByteReader r(buf, "test data");
  EXPECT_EQ(r.str(), "hello");
  EXPECT_EQ(r.varint(), 300u);
  EXPECT_TRUE(r.at_end());
  // Three bytes cannot hold the five letters of "hello", so the string's length runs past the end
  // of the data.
  langpipe::ByteReader cut(std::string_view(buf).substr(0, 3), "test data");
  try {
    cut.str();
    FAIL() << "expected an error";
  } catch (const langpipe::ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("test data"), std::string::npos);
  }
}

}  // namespace
