#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "hostkit/log.h"
#include "modules/nlp/native_road/semantic_fallback/attribute_guard.h"
#include "modules/nlp/native_road/semantic_fallback/schema_matches.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/synonyms_index.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

using detail::SynonymsIndex;

// An exact synonym names the entity type outright; it scores as a perfect
// match so that no weak attribute match of the same term can beat it.
constexpr double kExactSynonymProbability = 100.0;

bool keyword_type_accepted(const std::string& type, const std::vector<std::string>& include) {
  if (type.empty()) return true;
  return std::find(include.begin(), include.end(), "*") != include.end() ||
         std::find(include.begin(), include.end(), type) != include.end();
}

// The first row whose synonym is `written` (ignoring case), whose keyword type
// is among `keyword_types` (or empty) and that `accept` takes; null when none.
template <class Accept>
const std::size_t* first_synonym_row(const SynonymsIndex& index, std::string_view written,
                                     const std::vector<std::string>& keyword_types, Accept&& accept) {
  if (const auto* rows = index.rows_with_synonym(detail::lower(written)))
    for (const std::size_t& row : *rows)
      if (keyword_type_accepted(index.keyword_types[row], keyword_types) && accept(row)) return &row;
  return nullptr;
}

// The synonym of the first row of `name` whose synonym is `written` (ignoring
// case) and that was derived from an attribute value.
std::optional<std::string> attribute_value_of(const SynonymsIndex& index, const std::string& name,
                                              std::string_view written) {
  if (!index.has_source_attribute) return std::nullopt;
  const auto* rows = index.rows_with_synonym(detail::lower(written));
  if (!rows) return std::nullopt;
  for (std::size_t row : *rows)
    if (index.terms[row] == name && index.source_attribute[row]) return index.synonyms[row];
  return std::nullopt;
}

struct EntityTypeColumns {
  std::vector<std::string> names;
  std::vector<std::string> labels;
  // The same folded (lexicon::folded), row by row.
  std::vector<std::string> folded_names;
  std::vector<std::string> folded_labels;
  // The first row with a name or label of which the key is a folded plural,
  // and the first with a name or label folded to the key: a term is looked
  // up in them, not compared with every row.
  std::unordered_map<std::string, std::size_t> first_row_by_plural;
  std::unordered_map<std::string, std::size_t> first_row_by_folded;
  // The names, then the labels, ready for the near-spelling search.
  PreparedTexts names_then_labels;
};

std::shared_ptr<const std::vector<std::string>> kept_folded_plurals(const std::string& name);

void index_row_words(EntityTypeColumns& out, std::size_t row, const std::string& text, const std::string& folded) {
  if (text.empty()) return;
  out.first_row_by_folded.emplace(folded, row);
  if (const auto plurals = kept_folded_plurals(text))
    for (const std::string& plural : *plurals) out.first_row_by_plural.emplace(plural, row);
}

EntityTypeColumns read_entity_type_columns(const Frame& schema_entity_types) {
  EntityTypeColumns out;
  const auto& names = schema_entity_types.column("ENTITY_TYPE_NAME");
  const auto& labels = schema_entity_types.column("ENTITY_TYPE_NAME_LOCALE");
  for (std::size_t i = 0; i < schema_entity_types.rows(); ++i) {
    out.names.push_back(detail::cell_text(names[i]));
    out.labels.push_back(detail::cell_text(labels[i]));
    out.folded_names.push_back(lexicon::folded(out.names.back()));
    out.folded_labels.push_back(lexicon::folded(out.labels.back()));
    index_row_words(out, i, out.names.back(), out.folded_names.back());
    index_row_words(out, i, out.labels.back(), out.folded_labels.back());
  }
  std::vector<std::string> names_then_labels = out.names;
  names_then_labels.insert(names_then_labels.end(), out.labels.begin(), out.labels.end());
  out.names_then_labels = PreparedTexts(std::move(names_then_labels));
  return out;
}

// Every term of every ask is compared with every name and label of the
// schema: they are read and folded again only when the entity types frame
// holds other names or labels.
std::shared_ptr<const EntityTypeColumns> entity_type_columns(const Frame& schema_entity_types) {
  static ColumnMemo<EntityTypeColumns> memo({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"}, 8);
  return memo.get(schema_entity_types, [&] { return read_entity_type_columns(schema_entity_types); });
}

Frame rows_where(const Frame& table, const std::function<bool(std::size_t)>& keep) {
  std::vector<bool> mask(table.rows());
  for (std::size_t i = 0; i < table.rows(); ++i) mask[i] = keep(i);
  return table.filter(mask);
}

struct TierOutcome {
  std::string name{kUnresolvedName};
  std::string label{kUnresolvedName};
  double probability = 0;
  std::optional<std::string> injected_value;
  Frame matching_rows;
};

// Two words the lexicon knows as nouns of other bases: "repairers" is a
// word of its own, no misspelling of "repairs" (nor "employers" of
// "employees").
bool other_known_nouns(std::string_view written, std::string_view name) {
  const std::string a = lexicon::folded(std::string(written)), b = lexicon::folded(std::string(name));
  if (a.find(' ') != std::string::npos || b.find(' ') != std::string::npos) return false;
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  const std::vector<std::string> bases_a = lex.noun_bases(a), bases_b = lex.noun_bases(b);
  const auto known = [&](const std::vector<std::string>& bases) {
    return std::any_of(bases.begin(), bases.end(), [&](const std::string& base) { return lex.is_noun(base); });
  };
  if (!known(bases_a) || !known(bases_b)) return false;
  return std::none_of(bases_a.begin(), bases_a.end(), [&](const std::string& base) {
    return std::find(bases_b.begin(), bases_b.end(), base) != bases_b.end();
  });
}

// Tier 2: the entity-type synonyms by fuzzy ratio, for words mistyped.
void fuzzy_synonym_tier(TierOutcome& out, std::string_view SO_name, const SynonymsIndex& index,
                        double match_probability_threshold) {
  if (index.entity_rows.empty()) return;
  const BestTextMatch m = best_text_match(SO_name, index.entity_synonyms, match_probability_threshold);
  if (!m.match_found || other_known_nouns(SO_name, *m.best_match_text)) return;
  std::size_t first = 0;
  for (std::size_t k = 0; k < index.entity_rows.size(); ++k)
    if (index.synonyms[index.entity_rows[k]] == *m.best_match_text) {
      first = index.entity_rows[k];
      break;
    }
  out.name = index.terms[first];
  out.label = out.name;
  out.probability = compat::round_half_even(m.match_probability);
  if (index.source_attribute[first]) out.injected_value = index.synonyms[first];
  if (hostkit::pn_log_enabled(2))
    detail::log_lines(2, {"",
                          detail::line({"Found fuzzy synonym match:", SO_name, "with synonym:", *m.best_match_text,
                                        "-> entity type:", out.name,
                                        "with deterimined_match_probability:", detail::number_text(out.probability)}),
                          ""});
}

// The plural forms of a name or label, folded.
std::vector<std::string> folded_plurals(const std::string& name) {
  std::vector<std::string> words = detail::split_words(lexicon::folded(name));
  std::vector<std::string> out;
  if (words.empty()) return out;
  const auto with = [&](std::size_t at, const std::string& word) {
    std::vector<std::string> changed = words;
    changed[at] = word;
    out.push_back(lexicon::folded(detail::join(changed, " ")));
  };
  with(words.size() - 1, lexicon::english_regular_plural(words.back()));
  for (const std::string& plural : lexicon::spanish_plurals(detail::split_words(name).front())) with(0, plural);
  return out;
}

// The plurals of a name, kept: every term of every ask is compared with
// every name and label of the schema. None for a name without a word.
std::shared_ptr<const std::vector<std::string>> kept_folded_plurals(const std::string& name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const std::vector<std::string>>> kept;
  {
    std::lock_guard lock(mutex);
    if (auto it = kept.find(name); it != kept.end()) return it->second;
  }
  std::shared_ptr<const std::vector<std::string>> plurals;
  if (!name.empty() && !detail::split_words(name).empty())
    plurals = std::make_shared<const std::vector<std::string>>(folded_plurals(name));
  std::lock_guard lock(mutex);
  if (kept.size() >= 20000) kept.clear();  // names of many schemas: start again
  kept.emplace(name, plurals);
  return plurals;
}

bool folded_written_in_the_plural(const std::string& folded_written, const std::string& name) {
  const auto plurals = kept_folded_plurals(name);
  return plurals && std::find(plurals->begin(), plurals->end(), folded_written) != plurals->end();
}

// The one row whose label ends with the words of a term of several words
// written in the plural ("boat classes" of "Reference Boat Class", a table
// ref_boat_class): the words before them say what kind of table it is, not
// what its records are. None where no label or several end so.
std::optional<std::size_t> row_whose_label_ends_in_the_plural(const std::string& folded_term,
                                                              const EntityTypeColumns& columns) {
  const std::size_t n = detail::split_words(folded_term).size();
  if (n < 2) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < columns.labels.size(); ++i) {
    const std::vector<std::string> words = detail::split_words(columns.folded_labels[i]);
    if (words.size() <= n) continue;
    const std::string ending = detail::join(std::vector<std::string>(words.end() - static_cast<std::ptrdiff_t>(n), words.end()), " ");
    if (!folded_written_in_the_plural(folded_term, ending)) continue;
    if (found) return std::nullopt;
    found = i;
  }
  return found;
}

// The row whose name or label the written term is the plural of ("Acciones"
// of the label "Acción"), or the plural of the term ("dueño" of a table
// "duenos", its name written without the accent): the term names that
// entity type as surely as its name itself, before any near word of another
// one.
std::optional<std::size_t> row_named_in_the_plural(std::string_view SO_name, const EntityTypeColumns& columns) {
  const std::string folded = lexicon::folded(SO_name);
  std::optional<std::size_t> first;
  const auto take_earlier = [&](const std::unordered_map<std::string, std::size_t>& rows, const std::string& key) {
    if (auto it = rows.find(key); it != rows.end() && (!first || it->second < *first)) first = it->second;
  };
  take_earlier(columns.first_row_by_plural, folded);
  if (const auto term_plurals = kept_folded_plurals(std::string(SO_name)))
    for (const std::string& plural : *term_plurals) take_earlier(columns.first_row_by_folded, plural);
  if (first) return first;
  return row_whose_label_ends_in_the_plural(folded, columns);
}

// Tiers 3 and 4: names and locale labels of the entity types table.
void name_and_label_tiers(TierOutcome& out, std::string_view SO_name, const Frame& schema_entity_types,
                          double match_probability_threshold) {
  const auto columns_kept = entity_type_columns(schema_entity_types);
  const EntityTypeColumns& columns = *columns_kept;
  if (const std::optional<std::size_t> row = row_named_in_the_plural(SO_name, columns)) {
    out.probability = kExactSynonymProbability;
    out.matching_rows = rows_where(schema_entity_types, [&](std::size_t i) { return i == *row; });
    return;
  }
  const BestTextMatch m = best_text_match(SO_name, columns.names_then_labels, match_probability_threshold);
  out.probability = m.match_probability;
  if (m.match_found && !other_known_nouns(SO_name, *m.best_match_text)) {
    const std::string& best = *m.best_match_text;
    out.matching_rows = rows_where(schema_entity_types,
                                   [&](std::size_t i) { return columns.names[i] == best || columns.labels[i] == best; });
    return;
  }
  const WordByWordMatch w =
      best_word_by_word_name_or_label_match(SO_name, columns.names, &columns.labels, match_probability_threshold);
  out.probability = other_known_nouns(SO_name, w.matched_text) ? 0 : w.match_probability;
  if (out.probability > 0) {
    const auto& compared = w.matched_label ? columns.labels : columns.names;
    out.matching_rows = rows_where(schema_entity_types, [&](std::size_t i) { return compared[i] == w.matched_text; });
  } else {
    out.matching_rows = schema_entity_types.head(0);
  }
  if (hostkit::pn_log_enabled(2))
    detail::log_lines(
        2, {"",
            detail::line({"Found pn_words_within_other_words_percentage similarity:", SO_name, "with:", w.matched_text,
                          "with deterimined_match_probability:", detail::number_text(out.probability)}),
            detail::table_text(out.matching_rows), ""});
}

// Tier 5: meaning, behind its flag, its settings and the attribute guard.
void semantic_tier(TierOutcome& out, std::string_view SO_name, const Frame& schema_entity_types,
                   const SynonymsTable& synonyms_df, const EntityTypeMatchOptions& options) {
  if (!options.use_semantic_matching || !semantic_fallback::semantic_matching_is_enabled()) return;
  const Value term{std::string(SO_name)};
  if (semantic_fallback::term_names_a_schema_attribute(term, options.schema_entity_attributes)) return;
  const auto candidates =
      semantic_fallback::find_semantic_entity_type_matches(term, &schema_entity_types, synonyms_df.get());
  if (candidates.empty()) return;
  const auto& best = candidates.front();
  out.probability = static_cast<double>(best.match_probability);
  const auto& names = schema_entity_types.column("ENTITY_TYPE_NAME");
  out.matching_rows = rows_where(schema_entity_types, [&](std::size_t i) { return names[i] == best.ENTITY_TYPE_NAME; });
  if (hostkit::pn_log_enabled(2))
    detail::log_lines(2, {"",
                          detail::line({"Found semantic similarity match for:", SO_name,
                                        "with:", detail::cell_text(best.ENTITY_TYPE_NAME),
                                        "with deterimined_match_probability:", detail::number_text(out.probability)}),
                          ""});
}

EntityTypeRecord make_record(std::string_view SO_type, schema_entity_type_class fields) {
  if (SO_type == "Subject") return schema_subject_entity_type_class(std::move(fields));
  return schema_object_entity_type_class(std::move(fields));
}

}  // namespace

bool written_in_the_plural(std::string_view written, const std::string& name) {
  return folded_written_in_the_plural(lexicon::folded(written), name);
}

std::string _normalize_entity_type_name_for_matching(std::string_view name) {
  std::string lowered = detail::lower(name);
  lowered.erase(std::remove(lowered.begin(), lowered.end(), '_'), lowered.end());
  return lowered;
}

std::string determine_schema_name_by_synonym(std::string_view possible_schema_object_name, std::string_view object_name,
                                             const SynonymLookupOptions& options) {
  if (possible_schema_object_name != kUnresolvedName || !options.synonyms_df)
    return std::string(possible_schema_object_name);
  const auto index = detail::synonyms_index(options.synonyms_df);
  if (const std::size_t* row = first_synonym_row(*index, object_name, options.include_keyword_types,
                                                 [](std::size_t) { return true; }))
    return index->terms[*row];
  return std::string(possible_schema_object_name);
}

bool names_entity_type(std::string_view written, const SynonymsTable& synonyms_df) {
  if (!synonyms_df) return false;
  const auto index = detail::synonyms_index(synonyms_df);
  return first_synonym_row(*index, written, SynonymLookupOptions{}.include_keyword_types, [&](std::size_t row) {
           return !(index->has_source_attribute && index->source_attribute[row]);
         }) != nullptr;
}

bool names_entity_type(std::string_view written, const SynonymsTable& synonyms_df, const Frame& schema_entity_types) {
  if (names_entity_type(written, synonyms_df)) return true;
  if (!schema_entity_types.has_column("ENTITY_TYPE_NAME") || !schema_entity_types.has_column("ENTITY_TYPE_NAME_LOCALE"))
    return false;
  const auto columns = entity_type_columns(schema_entity_types);
  return columns->first_row_by_folded.count(lexicon::folded(written)) > 0 ||
         row_named_in_the_plural(written, *columns).has_value();
}

namespace {

// The shared vocabulary names entity types as the host's models spell them
// ("Customer"); a reflected database may spell the same one otherwise
// ("customer"). The clauses look names up as the schema spells them, so a
// synonym's name that the schema holds only in another letter case takes the
// schema's spelling and label.
// A synonym of an entity type the schema does not hold at all ("countries"
// for the host's "Country" in a database whose table is "countries") names
// nothing here: the tiers that read the schema's own names decide.
void take_the_schemas_spelling(TierOutcome& out, const Frame& schema_entity_types) {
  if (!schema_entity_types.has_column("ENTITY_TYPE_NAME")) return;
  const std::string wanted = detail::lower(out.name);
  std::optional<std::size_t> same_but_case;
  for (std::size_t r = 0; r < schema_entity_types.rows(); ++r) {
    const std::string name = detail::cell_text(schema_entity_types.at(r, "ENTITY_TYPE_NAME"));
    if (name == out.name) return;
    if (!same_but_case && detail::lower(name) == wanted) same_but_case = r;
  }
  if (!same_but_case) {
    if (schema_entity_types.rows() > 0) out = TierOutcome{};
    return;
  }
  out.name = detail::cell_text(schema_entity_types.at(*same_but_case, "ENTITY_TYPE_NAME"));
  out.label = schema_entity_types.has_column("ENTITY_TYPE_NAME_LOCALE")
                  ? detail::cell_text(schema_entity_types.at(*same_but_case, "ENTITY_TYPE_NAME_LOCALE"))
                  : out.name;
}

// True when the schema holds an entity type of that name (as spelt).
bool schema_holds_entity_type(const std::string& name, const Frame& schema_entity_types) {
  if (!schema_entity_types.has_column("ENTITY_TYPE_NAME")) return true;  // nothing to tell by
  for (std::size_t r = 0; r < schema_entity_types.rows(); ++r)
    if (detail::cell_text(schema_entity_types.at(r, "ENTITY_TYPE_NAME")) == name) return true;
  return false;
}

}  // namespace

std::optional<std::string> entity_type_named_by_term(std::string_view SO_name, const Frame& schema_entity_types) {
  if (!schema_entity_types.has_column("ENTITY_TYPE_NAME") || !schema_entity_types.has_column("ENTITY_TYPE_NAME_LOCALE"))
    return std::nullopt;
  const auto columns = entity_type_columns(schema_entity_types);
  const std::optional<std::size_t> row = row_named_in_the_plural(SO_name, *columns);
  if (!row) return std::nullopt;
  return columns->names[*row];
}

namespace {

// The term is the name of another table than the one a synonym found
// ("clients" of a table client, a synonym of customer): that table's name,
// read by the name tiers, says it more surely.
bool names_another_table(std::string_view SO_name, const std::string& found, const Frame& schema_entity_types) {
  const auto named = entity_type_named_by_term(SO_name, schema_entity_types);
  return named && detail::lower(*named) != detail::lower(found);
}

}  // namespace

EntityTypeMatch determine_SO_entity_type_in_schema(std::string_view SO_name, const ModifierListPtr& SO_modifiers,
                                                   const Frame* schema_entity_types, std::string_view SO_type,
                                                   double match_probability_threshold,
                                                   const SynonymsTable& synonyms_df,
                                                   const EntityTypeMatchOptions& options) {
  TierOutcome out;
  const auto index = synonyms_df ? detail::synonyms_index(synonyms_df) : nullptr;

  // Tier 1: exact synonym.
  out.name = determine_schema_name_by_synonym(kUnresolvedName, SO_name, {.synonyms_df = synonyms_df});
  out.label = out.name;
  if (out.name != kUnresolvedName) {
    out.probability = kExactSynonymProbability;
    if (index) out.injected_value = attribute_value_of(*index, out.name, SO_name);
    if (schema_entity_types) take_the_schemas_spelling(out, *schema_entity_types);
    // The vocabulary names entity types of other schemas too (the host's
    // "Country" for "countries"): on a schema without it the word names
    // something of this schema, or nothing.
    if (schema_entity_types && !schema_holds_entity_type(out.name, *schema_entity_types)) {
      out = TierOutcome{};
    }
    if (schema_entity_types && out.name != kUnresolvedName &&
        names_another_table(SO_name, out.name, *schema_entity_types))
      out = TierOutcome{};
  }

  if (out.name == kUnresolvedName && schema_entity_types) {
    detail::log_lines(1, {"", detail::line({"SO_element Subject:", SO_name, "->", detail::lower(SO_name)}), ""});
    if (index && synonyms_df->rows() > 0) fuzzy_synonym_tier(out, SO_name, *index, match_probability_threshold);
    // A near synonym of one entity type gives way to a closer name or label
    // of another: "Tasks" is the entity type named Task, not the one whose
    // synonym "masks" it resembles.
    if (out.name != kUnresolvedName) {
      TierOutcome by_name;
      name_and_label_tiers(by_name, SO_name, *schema_entity_types, match_probability_threshold);
      if (by_name.matching_rows.rows() > 0 && by_name.probability > out.probability) {
        const std::string named = detail::cell_text(by_name.matching_rows.at(0, "ENTITY_TYPE_NAME"));
        if (detail::lower(named) != detail::lower(out.name)) {
          out = std::move(by_name);
        } else {
          // The name itself ("Category", the term a synonym stands for) names
          // the entity type the near synonym found, and more closely: the
          // match is as good as the name's, with the schema's label.
          out.probability = by_name.probability;
          out.name = named;
          out.label = detail::cell_text(by_name.matching_rows.at(0, "ENTITY_TYPE_NAME_LOCALE"));
        }
      }
    }
    // A near synonym names the entity type as the vocabulary spells it, like an
    // exact one: without the schema's spelling a later mention of the same table
    // counts as a second entity type and the select names the table twice.
    if (out.name != kUnresolvedName) take_the_schemas_spelling(out, *schema_entity_types);
    if (out.name != kUnresolvedName && !schema_holds_entity_type(out.name, *schema_entity_types)) out = TierOutcome{};
    if (out.name != kUnresolvedName && names_another_table(SO_name, out.name, *schema_entity_types)) out = TierOutcome{};
    if (out.name == kUnresolvedName && out.matching_rows.rows() > 0) {
      out.name = detail::cell_text(out.matching_rows.at(0, "ENTITY_TYPE_NAME"));
      out.label = detail::cell_text(out.matching_rows.at(0, "ENTITY_TYPE_NAME_LOCALE"));
    } else if (out.name == kUnresolvedName) {
      name_and_label_tiers(out, SO_name, *schema_entity_types, match_probability_threshold);
      if (out.matching_rows.rows() == 0) semantic_tier(out, SO_name, *schema_entity_types, synonyms_df, options);
      if (out.matching_rows.rows() > 0) {
        out.name = detail::cell_text(out.matching_rows.at(0, "ENTITY_TYPE_NAME"));
        out.label = detail::cell_text(out.matching_rows.at(0, "ENTITY_TYPE_NAME_LOCALE"));
      }
    }
  }

  // The written term may still name an attribute value of the entity type found.
  if (!out.injected_value && options.attribute_value_source_term && !options.attribute_value_source_term->empty() &&
      out.name != kUnresolvedName && index)
    out.injected_value = attribute_value_of(*index, out.name, *options.attribute_value_source_term);

  ModifierListPtr modifiers = SO_modifiers ? SO_modifiers : std::make_shared<ModifierList>();
  if (out.injected_value) {
    modifiers = std::make_shared<ModifierList>(*modifiers);
    modifiers->emplace_back(new_modifier_group({*out.injected_value}));
  }
  EntityTypeMatch result{make_record(SO_type, {.schema_entity_type_name = out.name,
                                               .schema_entity_type_var_name = detail::upper(out.name),
                                               .schema_entity_type_label = out.label,
                                               .schema_entity_type_modifiers = modifiers,
                                               .match_probability = MatchProbability(out.probability),
                                               .svo_name = std::string(SO_name)}),
                         out.probability};

  detail::log_lines(1, {detail::line({".    schema_entity_type_names_df for SO_name:", SO_name, std::string(40, '_')}),
                        detail::table_text(out.matching_rows), std::string(63, '_')});
  return result;
}

}  // namespace zembrota::sro_query_builder
