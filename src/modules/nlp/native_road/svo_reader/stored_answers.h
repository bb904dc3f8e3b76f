// The stored-answer lookup: an answer stored earlier for the same sentence
// text (or for its reuse of an earlier sentence of the ask), so that it can be
// replayed or its query reused instead of answering again.
//
// The search is confined to the asking chat: to the answers of the sentence
// itself, or of the sentences of its chat when the same-sentence restriction
// is off; an entity that belongs to no chat finds nothing. Several matches are
// taken in the order they were stored (oldest first), so a replay is the same
// every time. The sentence text is compared case-insensitively as a whole:
// "%" and "_" are plain characters, never wildcards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "hostkit/models.h"

namespace zembrota::svo_reader {

// `dbquery_text` trimmed, " for [", `reused_sentence_text` unchanged, "]".
std::string compose_reused_db_query_text(const std::string& dbquery_text, const std::string& reused_sentence_text);

using DialectFilter = std::variant<std::string, std::vector<std::string>>;

// The look-ups of one ask. The intent split and then the driver look the same
// sentence text up, and nothing is stored in between, so the second look-up
// takes the first one's answer. Made for one ask and dropped with it: answers
// stored by later asks are always seen.
class StoredAnswerMemo {
 public:
  // (text, dialect, sentence eid, chat eid): one query of the stored answers.
  using Key = std::tuple<std::string, DialectFilter, std::optional<long long>, std::optional<long long>>;
  const std::optional<hostkit::Record>* find(const Key& key) const {
    auto it = found_.find(key);
    return it == found_.end() ? nullptr : &it->second;
  }
  void keep(Key key, std::optional<hostkit::Record> answer) { found_.insert_or_assign(std::move(key), std::move(answer)); }

 private:
  std::map<Key, std::optional<hostkit::Record>> found_;
};

struct StoredAnswerLookupOptions {
  bool only_use_db_queries_from_the_same_nl_sentence = true;
  // None: [nlp] use_db_query_in_nlp_if_available decides (a missing key throws).
  std::optional<bool> use_db_query_in_nlp_if_available = std::nullopt;
  // Earlier sentence texts of the ask, tried newest first.
  std::vector<std::string> search_in_reused_sentence_texts = {};
  DialectFilter db_query_dialect = std::string("ORM SQL");
  // The ask's earlier look-ups, when the caller keeps them.
  StoredAnswerMemo* memo = nullptr;
};

// The stored NLAnswer, or none. `self` is the calling answerer (unused here:
// the query runs on the own database).
std::optional<hostkit::Record> obtain_existing_db_query_for_sentence(const void* self, const hostkit::Record& entity,
                                                                    const std::string& dbquery_text,
                                                                    const StoredAnswerLookupOptions& options = {});

// The action word of a stored answer (element 0 of its action JSON), or none.
std::optional<std::string> nl_answer_action_to_execute(const hostkit::Record& NLAnswer_entity);

}  // namespace zembrota::svo_reader
