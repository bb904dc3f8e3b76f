/*
 * Turns a sentence term into schema matches by meaning, in the same steps for entity types and
 * attributes. A finder first drops input that cannot match, takes the declared synonyms from a
 * memo, and builds one OwnerLabels per candidate from the schema rows. _rank_candidates scores
 * them, _select_matches cuts the ranking, and the finder unpacks the leading values into its own
 * result type. The candidate key carries identity through the ranking: the name for entity types,
 * the row label for attributes.
 */
#include "modules/nlp/native_road/semantic_fallback/schema_matches.h"

#include <map>
#include <set>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/semantic_fallback/ranking.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::semantic_fallback {
namespace {

std::string term_text_of(const Value& v) { return v.is_text() ? v.as_text() : compat::py_str(v); }

// The null test comes first because the later ones read the frame. Returning here also saves an
// embedding call, since _rank_candidates embeds the term even for an empty candidate list. A term
// of blanks only counts as empty.
bool nothing_to_match(const Value& term, const Frame* frame) {
  return !frame || frame->rows() == 0 || similarity_core::text::strip(term_text_of(term)).empty();
}

// Name, locale name and declared synonyms as label texts, without repeats
// (first stays) and without empty ones.
std::vector<std::string> labels_of(const Value& name, const Value& locale_name, const DeclaredSynonyms& synonyms) {
  // The order decides which repeat survives: a name parentTaskID with the locale name "Parent Task
  // ID" gives "parent task id" twice, and one label is kept.
  std::vector<std::string> all = {_label_text(name), _label_text(locale_name)};
  // The owner is looked up under the same normalisation that _declared_synonyms_by_owner used to
  // store it; a change to one side alone would make the synonyms silently disappear.
  if (!synonyms.empty())
    if (const auto* declared = synonyms.find(similarity_core::_normalize_entity_type_name_for_matching(term_text_of(name))))
      all.insert(all.end(), declared->begin(), declared->end());
  std::vector<std::string> out;
  std::set<std::string> seen;
  // insert takes a copy of the label, so the string is still whole when it is moved into the
  // result.
  for (std::string& label : all)
    if (!label.empty() && seen.insert(label).second) out.push_back(std::move(label));
  return out;
}

// The declared synonyms of one keyword type, kept while the synonyms table's
// columns they are read from hold the same values: every term the fallback
// matches reads the same table, and reading its labels cost more than the
// ranking of a small schema.
std::shared_ptr<const DeclaredSynonyms> declared_synonyms_kept(const Frame* synonyms_df, const std::string& keyword_type) {
  const auto read = [&] { return _declared_synonyms_by_owner(synonyms_df, {keyword_type}); };
  static const std::vector<std::string> kColumns = {"keyword_type", "term", "synonym", "source_attribute"};
  // One memo per keyword type, because the kept value depends on the type while the memo is given
  // only the table and its columns. With a shared memo, entity type synonyms could be returned for
  // attributes.
  static ColumnMemo<DeclaredSynonyms> of_entity_types(kColumns, 8), of_attributes(kColumns, 8);
  ColumnMemo<DeclaredSynonyms>* memo =
      keyword_type == "entity_type" ? &of_entity_types : keyword_type == "attribute" ? &of_attributes : nullptr;
  // A null frame cannot be dereferenced for the memo, and a keyword type without a memo of its own
  // is read afresh at each call.
  if (!synonyms_df || synonyms_df->rows() == 0 || !memo) return std::make_shared<const DeclaredSynonyms>(read());
  return memo->get(*synonyms_df, read);
}

// Identity of a cell for de-duplication: its kind and its printed form.
std::string identity_of(const Value& v) { return std::to_string(static_cast<int>(v.kind())) + compat::py_repr(v); }

}  // namespace

std::vector<EntityTypeMatch> find_semantic_entity_type_matches(const Value& term, const Frame* schema_entity_types,
                                                               const Frame* synonyms_df) {
  if (nothing_to_match(term, schema_entity_types)) return {};
  // The shared pointer must stay in scope as long as the reference below is used: it keeps the
  // synonyms alive even if the memo lets go of them.
  const std::shared_ptr<const DeclaredSynonyms> kept = declared_synonyms_kept(synonyms_df, "entity_type");
  const DeclaredSynonyms& synonyms = *kept;
  const auto& names = schema_entity_types->column("ENTITY_TYPE_NAME");
  const auto& locale_names = schema_entity_types->column("ENTITY_TYPE_NAME_LOCALE");
  std::vector<OwnerLabels> owner_labels;
  std::map<std::string, Value> locale_of;  // locale_names, keyed by the name's identity
  for (std::size_t r = 0; r < schema_entity_types->rows(); ++r) {
    const std::string id = identity_of(names[r]);
    if (locale_of.count(id)) continue;  // a repeated entity type keeps its first row
    owner_labels.push_back({names[r], labels_of(names[r], locale_names[r], synonyms)});
    locale_of.emplace(id, locale_names[r]);
  }
  // The ranking hands back only the key, so the locale name is fetched again by identity. at()
  // finds it because each key in owner_labels was entered in locale_of in the same loop pass.
  const auto selected = _select_matches(term, _rank_candidates(term, owner_labels), [&](const Value& name) {
    return std::vector<Value>{name, locale_of.at(identity_of(name))};
  });
  std::vector<EntityTypeMatch> out;
  for (const SelectedMatch& m : selected) out.push_back({m.leading[0], m.leading[1], m.match_probability});
  return out;
}

std::vector<AttributeMatch> find_semantic_attribute_matches(const Value& term, const Frame* schema_entity_attributes,
                                                            const Frame* synonyms_df) {
  if (nothing_to_match(term, schema_entity_attributes)) return {};
  const std::shared_ptr<const DeclaredSynonyms> kept = declared_synonyms_kept(synonyms_df, "attribute");
  const DeclaredSynonyms& synonyms = *kept;
  const auto& names = schema_entity_attributes->column("ENTITY_ATTR_NAME");
  const auto& locale_names = schema_entity_attributes->column("ENTITY_ATTR_NAME_LOCALE");
  const auto& row_labels = schema_entity_attributes->index();
  std::vector<OwnerLabels> owner_labels;
  for (std::size_t r = 0; r < schema_entity_attributes->rows(); ++r) {
    // Skipped before its labels are built, so such a name is neither embedded nor ranked.
    if (schema_loader::_is_sensitive_field_name(term_text_of(names[r]))) continue;
    // Keyed by row label, not by name, so that the same attribute name on two rows gives two
    // separate matches.
    owner_labels.push_back({row_labels[r], labels_of(names[r], locale_names[r], synonyms)});
  }
  const auto selected = _select_matches(term, _rank_candidates(term, owner_labels),
                                        [](const Value& label) { return std::vector<Value>{label}; });
  std::vector<AttributeMatch> out;
  for (const SelectedMatch& m : selected) out.push_back({m.leading[0], m.match_probability});
  return out;
}

}  // namespace zembrota::semantic_fallback
