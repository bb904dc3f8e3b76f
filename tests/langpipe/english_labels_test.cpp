// The UD -> English relabelling on hand-made UD trees, so each rule is
// checked independently of what the parser predicts.
#include <gtest/gtest.h>

#include "langpipe/english_labels.h"

namespace {

// Rows are filled by position, so the field order must match the tables in the tests. Heads are
// 0-based indices into the same table.
struct W {
  const char* text;
  const char* pos;
  const char* tag;
  int head;  // -1 = root
  const char* dep;
  const char* lemma;
};

// Builds the document with UD labels and converts it before returning, so the tests see nothing
// but the relabelled tree.
langpipe::Doc ud_doc(const std::vector<W>& words) {
  std::vector<std::string> texts;
  for (const auto& w : words) texts.emplace_back(w.text);
  langpipe::Doc doc = langpipe::Doc::from_words(texts, std::vector<bool>(words.size(), true), "en");
  auto& d = doc.data();
  for (size_t k = 0; k < words.size(); ++k) {
    auto& t = d.tokens[k];
    t.pos = words[k].pos;
    t.tag = words[k].tag;
    // The table's -1 turns into the token's own index, the form in which a Doc marks its root. The
    // root's dep from the table is not used: "ROOT" is written instead.
    t.head = words[k].head < 0 ? static_cast<int32_t>(k) : words[k].head;
    t.dep = words[k].head < 0 ? "ROOT" : words[k].dep;
    t.lemma = words[k].lemma;
  }
  d.parsed = true;
  // Works in place on the token range from 0 up to, not including, the word count; heads and
  // labels must be filled in by then.
  langpipe::convert_to_english_scheme(d, 0, static_cast<int32_t>(words.size()));
  return doc;
}

// Writes each token as dep(head,word) in document order, so one string comparison checks labels
// and attachments together. A root shows up as its own head, as in ROOT(show,show).
std::string arcs(const langpipe::Doc& doc) {
  std::string out;
  for (auto t : doc) {
    if (!out.empty()) out += ' ';
    out += t.dep_() + "(" + std::string(t.head().text()) + "," + std::string(t.text()) + ")";
  }
  return out;
}

TEST(EnglishLabels, PrepositionsGovernTheirObjects) {
  // show me the customers from Madrid
  auto doc = ud_doc({{"show", "VERB", "VB", -1, "root", "show"},
                     {"me", "PRON", "PRP", 0, "iobj", "I"},
                     {"the", "DET", "DT", 3, "det", "the"},
                     {"customers", "NOUN", "NNS", 0, "obj", "customer"},
                     {"from", "ADP", "IN", 5, "case", "from"},
                     {"Madrid", "PROPN", "NNP", 3, "nmod", "Madrid"}});
  // The case arc is turned round: "from" hung on "Madrid" and now hangs on "customers", taking
  // "Madrid" as its object. The nmod label gives way to prep on the upper arc and pobj on the
  // lower.
  EXPECT_EQ(arcs(doc),
            "ROOT(show,show) dative(show,me) det(customers,the) dobj(show,customers) prep(customers,from) "
            "pobj(from,Madrid)");
}

TEST(EnglishLabels, PassiveAgentAndAuxiliaries) {
  // orders were shipped by Acme in 2024
  auto doc = ud_doc({{"orders", "NOUN", "NNS", 2, "nsubj:pass", "order"},
                     {"were", "AUX", "VBD", 2, "aux:pass", "be"},
                     {"shipped", "VERB", "VBN", -1, "root", "ship"},
                     {"by", "ADP", "IN", 4, "case", "by"},
                     {"Acme", "PROPN", "NNP", 2, "obl:agent", "Acme"},
                     {"in", "ADP", "IN", 6, "case", "in"},
                     {"2024", "NUM", "CD", 2, "obl", "2024"}});
  // Both obliques get the same turn, but obl:agent makes "by" an agent where the plain obl makes
  // "in" a prep. The objects are pobj in either case.
  EXPECT_EQ(arcs(doc),
            "nsubjpass(shipped,orders) auxpass(shipped,were) ROOT(shipped,shipped) agent(shipped,by) pobj(by,Acme) "
            "prep(shipped,in) pobj(in,2024)");
}

TEST(EnglishLabels, CopulaBecomesTheHead) {
  // the manager is not happy
  auto doc = ud_doc({{"the", "DET", "DT", 1, "det", "the"},
                     {"manager", "NOUN", "NN", 4, "nsubj", "manager"},
                     {"is", "AUX", "VBZ", 4, "cop", "be"},
                     {"not", "PART", "RB", 4, "advmod", "not"},
                     {"happy", "ADJ", "JJ", -1, "root", "happy"}});
  // "is" takes the root from "happy", and the subject and "not" move up with it. The old root
  // hangs below as acomp because it is an adjective, and "not" changes from advmod to neg.
  EXPECT_EQ(arcs(doc), "det(manager,the) nsubj(is,manager) ROOT(is,is) neg(is,not) acomp(is,happy)");
  // who is the best customer
  auto doc2 = ud_doc({{"who", "PRON", "WP", 4, "nsubj", "who"},
                      {"is", "AUX", "VBZ", 4, "cop", "be"},
                      {"the", "DET", "DT", 4, "det", "the"},
                      {"best", "ADJ", "JJS", 4, "amod", "good"},
                      {"customer", "NOUN", "NN", -1, "root", "customer"}});
  // With a noun as the predicate the label is attr. Only clause-level dependents move to "is":
  // "the" and "best" describe the noun and stay on "customer".
  EXPECT_EQ(arcs(doc2), "nsubj(is,who) ROOT(is,is) det(customer,the) amod(customer,best) attr(is,customer)");
}

TEST(EnglishLabels, CoordinatorsPossessivesParticlesNegation) {
  // list John 's orders and invoices , then set up
  auto doc = ud_doc({{"list", "VERB", "VB", -1, "root", "list"},
                     {"John", "PROPN", "NNP", 3, "nmod:poss", "John"},
                     {"'s", "PART", "POS", 1, "case", "'s"},
                     {"orders", "NOUN", "NNS", 0, "obj", "order"},
                     {"and", "CCONJ", "CC", 5, "cc", "and"},
                     {"invoices", "NOUN", "NNS", 3, "conj", "invoice"},
                     {"set", "VERB", "VB", 0, "conj", "set"},
                     {"up", "ADP", "RP", 6, "compound:prt", "up"}});
  // "and" moves from the second conjunct, "invoices", to the first, "orders". The possessive 's is
  // also labelled case, but it stays below "John" and is not turned into a preposition.
  EXPECT_EQ(arcs(doc),
            "ROOT(list,list) poss(orders,John) case(John,'s) dobj(list,orders) cc(orders,and) conj(orders,invoices) "
            "conj(list,set) prt(set,up)");
}

TEST(EnglishLabels, ExistentialThereAndInfinitivalTo) {
  // there are orders to ship
  auto doc = ud_doc({{"there", "PRON", "EX", 1, "expl", "there"},
                     {"are", "VERB", "VBP", -1, "root", "be"},
                     {"orders", "NOUN", "NNS", 1, "nsubj", "order"},
                     {"to", "PART", "TO", 4, "mark", "to"},
                     {"ship", "VERB", "VB", 2, "acl", "ship"}});
  // Beside an expletive "there" the nsubj becomes attr, and the infinitive's "to" goes from mark
  // to aux without changing its head.
  EXPECT_EQ(arcs(doc), "expl(are,there) ROOT(are,are) attr(are,orders) aux(ship,to) acl(orders,ship)");
}

TEST(EnglishLabels, BareNounModifiersAreNpadvmod) {
  // sales last year
  auto doc = ud_doc({{"sales", "NOUN", "NNS", -1, "root", "sale"},
                     {"last", "ADJ", "JJ", 2, "amod", "last"},
                     {"year", "NOUN", "NN", 0, "nmod:unmarked", "year"}});
  // "year" has no case child to become a prep, unlike "Madrid" in the first test, so it keeps its
  // head and only its label changes.
  EXPECT_EQ(arcs(doc), "ROOT(sales,sales) amod(year,last) npadvmod(sales,year)");
}

}  // namespace
