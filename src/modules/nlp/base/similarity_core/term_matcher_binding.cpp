/*
 * Keeps the term matcher's operations in one shared, immutable table that binding replaces as a
 * whole. Each call takes its own reference to the current table, checks that its operation is
 * present, and runs it.
 */
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"

#include <mutex>

namespace zembrota::similarity_core {
namespace {

std::mutex bound_lock;
// Starts as an empty table rather than null, so callers can dereference it before anything is
// bound.
std::shared_ptr<const TermMatcherFunctions> bound = std::make_shared<const TermMatcherFunctions>();

// The lock covers only the copying of the pointer. The operation then runs unlocked, and its table
// stays alive even if another is bound meanwhile.
std::shared_ptr<const TermMatcherFunctions> current() {
  std::lock_guard g(bound_lock);
  return bound;
}

[[noreturn]] void not_bound(const char* what) {
  throw TermMatcherNotBound(std::string("the schema term matcher is not loaded: ") + what + " is unavailable");
}

}  // namespace

void bind_term_matcher(TermMatcherFunctions functions) {
  // Nothing is merged: an operation left empty in `functions` is unbound afterwards, even if the
  // previous table had it.
  auto next = std::make_shared<const TermMatcherFunctions>(std::move(functions));
  std::lock_guard g(bound_lock);
  bound = std::move(next);
}

BestTextMatch best_text_match(const std::string& text_to_evaluate, const std::vector<std::string>& texts,
                              double match_probability_threshold) {
  auto f = current();
  if (!f->best_text_match) not_bound("best_text_match");
  return f->best_text_match(text_to_evaluate, texts, match_probability_threshold);
}

double pn_words_within_other_words_percentage(const std::string& words_to_find, const std::string& in_these_words,
                                              double match_probability_threshold) {
  auto f = current();
  if (!f->pn_words_within_other_words_percentage) not_bound("pn_words_within_other_words_percentage");
  return f->pn_words_within_other_words_percentage(words_to_find, in_these_words, match_probability_threshold);
}

std::string _normalize_entity_type_name_for_matching(const std::string& name) {
  auto f = current();
  if (!f->normalize_entity_type_name_for_matching) not_bound("_normalize_entity_type_name_for_matching");
  return f->normalize_entity_type_name_for_matching(name);
}

}  // namespace zembrota::similarity_core
