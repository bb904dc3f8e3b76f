// Finding registered colloquial terms in a parsed sentence, and the sentence
// text with each found term replaced by its entity type's word.
//
// A term matches where its words occur contiguously and in order among the
// sentence's words (punctuation and white space passed over), a sentence word
// and a term word agreeing when their texts or lemmas agree, lower-cased. Of
// overlapping candidates the one with more words wins, then the earlier one,
// then the one listed first in the synonyms table.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "langpipe/doc.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace zembrota::colloquial_lexicon {

// What is made once per language pipeline and synonyms table object and kept
// while both live (a table read again is another object, made for anew).
template <class T>
class KeptPerPipelineAndTable {
 public:
  template <class Make>
  std::shared_ptr<const T> get(const svo_reader::Nlp& nlp, const std::shared_ptr<const Frame>& table, Make make) {
    {
      std::lock_guard guard(lock_);
      std::erase_if(kept_, [](const Kept& k) { return k.pipeline.expired() || k.table.expired(); });
      for (const Kept& k : kept_)
        if (k.pipeline.lock() == nlp && k.table.lock() == table) return k.value;
    }
    // Made outside the lock: a concurrent first use makes it twice, harmlessly.
    std::shared_ptr<const T> value = make();
    std::lock_guard guard(lock_);
    kept_.push_back({nlp, table, value});
    return value;
  }

 private:
  struct Kept {
    std::weak_ptr<const svo_reader::NlpPipeline> pipeline;
    std::weak_ptr<const Frame> table;
    std::shared_ptr<const T> value;
  };
  std::mutex lock_;
  std::vector<Kept> kept_;
};

// One word of a parsed text as matching sees it.
struct MatchWord {
  std::string text;                // as typed
  std::set<std::string> forms;     // its text and lemma, lower-cased
  std::size_t start_char = 0;      // code points into the document text
  std::size_t end_char = 0;
};

// The lower-cased text and (when not empty) lemma of a token.
std::set<std::string> _token_forms(const langpipe::Token& token);
// The tokens that are neither punctuation nor white space, as match words.
std::vector<MatchWord> _words(const langpipe::Doc& doc);

// An entity-type name reduced for comparison: lower case, a leading "cw_"
// and then "pn_" dropped, runs of white space and "_" removed
// ("CW_Vendor_Rating" -> "vendorrating").
std::string _normalized_name(std::string_view name);

// What the matched words are replaced by: the first word (as typed) one of
// whose forms names the term, else the term with "_" as blanks.
std::string _replacement_text(const std::vector<MatchWord>& span_words, const std::string& term);

// The words of each definition's synonym (empty for a synonym of punctuation
// only), parsed by the definitions' pipeline. Parsing them is most of the cost
// of matching, so callers keep them (see registered_terms).
using TermWords = std::vector<std::vector<MatchWord>>;
TermWords parse_registered_terms(const std::vector<ColloquialTermRow>& definitions, const svo_reader::NlpPipeline& nlp);

// The parsed terms of a synonyms table's definitions for one pipeline, parsed
// once per pipeline and table object (a changed synonyms file is a new table
// object) and shared afterwards.
std::shared_ptr<const TermWords> registered_terms(const std::shared_ptr<const Frame>& synonyms_df,
                                                  const std::vector<ColloquialTermRow>& definitions,
                                                  const svo_reader::Nlp& nlp);

// The matches of the definitions in a sentence (its words and the document
// text they index), in sentence order.
std::vector<ColloquialTermMatch> match_terms(const std::vector<MatchWord>& sentence_words, std::string_view document_text,
                                             const std::vector<ColloquialTermRow>& definitions, const TermWords& terms);

// The same from a parsed sentence, parsing the registered terms afresh.
std::vector<ColloquialTermMatch> find_colloquial_term_matches(const langpipe::Doc& sentence_doc,
                                                              const std::vector<ColloquialTermRow>& definitions,
                                                              const svo_reader::NlpPipeline& nlp);

// `sentence_text` with each match's characters replaced by its replacement
// text (offsets in code points; matches never overlap).
std::string replace_matches_in_text(const std::string& sentence_text, const std::vector<ColloquialTermMatch>& matches);

}  // namespace zembrota::colloquial_lexicon
