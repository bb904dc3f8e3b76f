/*
 * Finds registered terms by comparing the word forms of a parsed sentence with those of each
 * parsed synonym, then rewrites the sentence text from the results. Both sides pass through the
 * same word extraction, so their forms are comparable. Matching gathers every candidate span,
 * ranks them, and accepts them greedily while marking words as taken, which is why accepted spans
 * never overlap. Word spans index the word list, while match offsets count code points of the
 * document text and become byte offsets just before slicing. Parsed terms are held in a
 * process-wide store, and position d there belongs to definition d.
 */
#include "modules/nlp/native_road/colloquial_lexicon/matching.h"

#include <algorithm>
#include <mutex>

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::colloquial_lexicon {
namespace {

namespace text = similarity_core::text;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Byte offset of each code point of `s`, plus one past the end.
std::vector<std::size_t> code_point_offsets(std::string_view s) {
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) offsets.push_back(i);
  // The closing entry lets an end offset equal to the text length be looked up, and keeps the list
  // non-empty, so size() - 1 cannot wrap. "aé" gives {0, 1, 3}.
  offsets.push_back(s.size());
  return offsets;
}

// The slice of `s` between two code-point offsets (clamped to the text).
std::string_view code_point_slice(std::string_view s, const std::vector<std::size_t>& offsets, std::size_t start,
                                  std::size_t end) {
  const std::size_t last = offsets.size() - 1;
  const std::size_t b = offsets[std::min(start, last)], e = offsets[std::min(end, last)];
  return e > b ? s.substr(b, e - b) : std::string_view();
}

bool share_a_form(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const auto& form : a)
    if (b.count(form)) return true;
  return false;
}

// A possible match: the index of its definition and the half-open range [start, end) of sentence
// word indices, not characters.
struct Candidate {
  std::size_t definition;
  std::size_t start;
  std::size_t end;
};

// One parsed term list per (pipeline, synonyms table) still alive.
}  // namespace

std::set<std::string> _token_forms(const langpipe::Token& token) {
  std::set<std::string> forms = {text::lower(token.text())};
  if (!token.lemma_().empty()) forms.insert(text::lower(token.lemma_()));
  return forms;
}

std::vector<MatchWord> _words(const langpipe::Doc& doc) {
  std::vector<MatchWord> words;
  for (int32_t i = 0; i < doc.size(); ++i) {
    const langpipe::Token token = doc[i];
    if (token.is_punct() || token.is_space()) continue;
    // The end is counted in code points to agree with char_idx; text().size() would overshoot
    // after any non-ASCII letter.
    words.push_back({std::string(token.text()), _token_forms(token), token.char_idx(),
                     token.char_idx() + code_points(token.text())});
  }
  return words;
}

std::string _normalized_name(std::string_view name) {
  std::string lowered = text::lower(name);
  // The order matters: "cw_pn_x" loses both prefixes and becomes "x", but "pn_cw_x" loses just
  // "pn_" and becomes "cwx".
  if (lowered.rfind("cw_", 0) == 0) lowered.erase(0, 3);
  if (lowered.rfind("pn_", 0) == 0) lowered.erase(0, 3);
  std::string out;
  for (const std::string& piece : text::split(lowered))
    for (char c : piece)
      if (c != '_') out += c;
  return out;
}

std::string _replacement_text(const std::vector<MatchWord>& span_words, const std::string& term) {
  const std::string wanted = _normalized_name(term);
  // Returning the word as typed keeps its inflection: for term "CW_Vendor", a typed "Vendors" with
  // lemma "vendor" yields "Vendors". The fallback below keeps the prefix, giving "CW Vendor".
  for (const MatchWord& word : span_words)
    for (const std::string& form : word.forms)
      if (_normalized_name(form) == wanted) return word.text;
  std::string spaced = term;
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  return spaced;
}

TermWords parse_registered_terms(const std::vector<ColloquialTermRow>& definitions, const svo_reader::NlpPipeline& nlp) {
  TermWords terms;
  terms.reserve(definitions.size());
  // A synonym without words still gets its empty entry, since match_terms pairs terms[d] with
  // definitions[d].
  for (const ColloquialTermRow& definition : definitions) terms.push_back(_words(*nlp(definition.synonym)));
  return terms;
}

std::shared_ptr<const TermWords> registered_terms(const std::shared_ptr<const Frame>& synonyms_df,
                                                  const std::vector<ColloquialTermRow>& definitions,
                                                  const svo_reader::Nlp& nlp) {
  if (!synonyms_df || !nlp) return std::make_shared<const TermWords>(parse_registered_terms(definitions, *nlp));
  // The definitions are not part of the key, so they must be the ones read from synonyms_df;
  // others passed with the same table would get the list already kept.
  static KeptPerPipelineAndTable<TermWords> kept;
  return kept.get(nlp, synonyms_df,
                  [&] { return std::make_shared<const TermWords>(parse_registered_terms(definitions, *nlp)); });
}

std::vector<ColloquialTermMatch> match_terms(const std::vector<MatchWord>& sentence_words, std::string_view document_text,
                                             const std::vector<ColloquialTermRow>& definitions, const TermWords& terms) {
  std::vector<Candidate> candidates;
  for (std::size_t d = 0; d < definitions.size() && d < terms.size(); ++d) {
    const auto& term = terms[d];
    // An empty term would otherwise pass the word loop at every position and yield empty spans.
    if (term.empty() || term.size() > sentence_words.size()) continue;
    for (std::size_t start = 0; start + term.size() <= sentence_words.size(); ++start) {
      bool all = true;
      for (std::size_t k = 0; k < term.size() && all; ++k) all = share_a_form(sentence_words[start + k].forms, term[k].forms);
      if (all) candidates.push_back({d, start, start + term.size()});
    }
  }
  // Candidates were gathered in definition order, so a stable sort leaves equal length and equal
  // start in table order. An unstable sort would lose that last tie-break.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.end - a.start != b.end - b.start) return a.end - a.start > b.end - b.start;
    return a.start < b.start;
  });
  const std::vector<std::size_t> offsets = code_point_offsets(document_text);
  std::vector<bool> taken(sentence_words.size(), false);
  std::vector<ColloquialTermMatch> matches;
  for (const Candidate& c : candidates) {
    // One taken word rejects the whole candidate. After [0, 3) is accepted, [2, 4) is dropped
    // while [3, 4) can still be accepted.
    if (std::any_of(taken.begin() + static_cast<long>(c.start), taken.begin() + static_cast<long>(c.end),
                    [](bool t) { return t; }))
      continue;
    std::fill(taken.begin() + static_cast<long>(c.start), taken.begin() + static_cast<long>(c.end), true);
    const std::vector<MatchWord> span(sentence_words.begin() + static_cast<long>(c.start),
                                      sentence_words.begin() + static_cast<long>(c.end));
    const ColloquialTermRow& definition = definitions[c.definition];
    ColloquialTermMatch match;
    match.term = definition.term;
    match.synonym = definition.synonym;
    match.interpretation = definition.interpretation;
    // The span has at least one word because empty terms were skipped above, so front() and back()
    // are valid.
    match.start_char = span.front().start_char;
    match.end_char = span.back().end_char;
    // Cut from the document rather than joined from the words, so punctuation and spacing between
    // them stay in the matched text.
    match.matched_text = std::string(code_point_slice(document_text, offsets, match.start_char, match.end_char));
    match.replacement_text = _replacement_text(span, definition.term);
    matches.push_back(std::move(match));
  }
  // Acceptance ran longest first; this restores sentence order.
  std::stable_sort(matches.begin(), matches.end(),
                   [](const ColloquialTermMatch& a, const ColloquialTermMatch& b) { return a.start_char < b.start_char; });
  return matches;
}

std::vector<ColloquialTermMatch> find_colloquial_term_matches(const langpipe::Doc& sentence_doc,
                                                              const std::vector<ColloquialTermRow>& definitions,
                                                              const svo_reader::NlpPipeline& nlp) {
  // Returns before any synonym is parsed.
  if (definitions.empty()) return {};
  return match_terms(_words(sentence_doc), sentence_doc.text(), definitions, parse_registered_terms(definitions, nlp));
}

std::string replace_matches_in_text(const std::string& sentence_text, const std::vector<ColloquialTermMatch>& matches) {
  std::vector<const ColloquialTermMatch*> ordered;
  for (const auto& m : matches) ordered.push_back(&m);
  // Working from the last match to the first keeps the remaining offsets valid: replacing 10-14
  // first leaves 0-3 where it was, whatever the new length.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ColloquialTermMatch* a, const ColloquialTermMatch* b) { return a->start_char > b->start_char; });
  std::string out = sentence_text;
  for (const ColloquialTermMatch* m : ordered) {
    // Recomputed on each pass because the previous replacement changed the bytes of out.
    const std::vector<std::size_t> offsets = code_point_offsets(out);
    const std::size_t last = offsets.size() - 1;
    const std::size_t b = offsets[std::min(m->start_char, last)], e = offsets[std::min(m->end_char, last)];
    // With max(b, e), an end before its start inserts the replacement at b and repeats no text.
    out = out.substr(0, b) + m->replacement_text + out.substr(std::max(b, e));
  }
  return out;
}

}  // namespace zembrota::colloquial_lexicon
