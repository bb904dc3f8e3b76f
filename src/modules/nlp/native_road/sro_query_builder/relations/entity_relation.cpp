// One subject or object term resolved to an entity type and, when it is
// reached from the sentence's entity types through a relation of the schema,
// to that relation in the schema's own direction. With enforcement on, a new
// term joins the sentence only through such a relation (or by resembling an
// entity type already there), so the composed query never forms a cartesian
// product of unrelated tables.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/native_road/semantic_fallback/attribute_guard.h"
#include "modules/nlp/native_road/semantic_fallback/schema_matches.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

const std::string kUnderscores63(63, '_');

Frame build_doubled_relations_table(const Frame& relations) {
  Frame to_rows = relations;
  to_rows.set_column(kRelationDirection, std::vector<Value>(relations.rows(), Value("to")));
  Frame from_rows = relations;
  auto exchange = [&](const char* a, const char* b) {
    if (!from_rows.has_column(a) || !from_rows.has_column(b)) return;
    std::vector<Value> first = from_rows.column(a);
    from_rows.column(a) = from_rows.column(b);
    from_rows.column(b) = std::move(first);
  };
  exchange(kSubjectName, kObjectName);
  exchange(kSubjectLabel, kObjectLabel);
  from_rows.set_column(kRelationDirection, std::vector<Value>(relations.rows(), Value("from")));
  return Frame::concat({to_rows, from_rows}, {.ignore_index = true});
}

// The working values of one determination (results 1 to 7 and the direction).
struct RelationWorking {
  std::string subject_name;
  std::string subject_label = " ";
  std::string relation_name = " ";
  std::string relation_label;
  std::string object_name = " ";
  std::string object_label = " ";
  std::string direction;
  double probability = 0;
};

// Takes the object end (and, with entity types in the sentence, the relation)
// from the chosen row at the attempt's position.
void take_relation_row(RelationWorking& w, const Frame& chosen_rows, bool names_so_far_present) {
  if (chosen_rows.rows() == 0) return;
  std::size_t position = 0;
  Frame ordered = chosen_rows;
  if (names_so_far_present) {
    ordered = order_relations_by_name_length(chosen_rows);
    position = relation_candidate_position(ordered.rows());
  }
  const RowRef row = ordered.row(position);
  w.object_name = text_of(row[kObjectName]);
  w.object_label = text_of(row[kObjectLabel]);
  if (!names_so_far_present) return;
  w.relation_name = text_of(row[kRelationName]);
  w.relation_label = text_of(row[kRelationLabel]);
  w.subject_name = text_of(row[kSubjectName]);
  w.subject_label = text_of(row[kSubjectLabel]);
  w.direction = text_of(row[kRelationDirection]);
}

Frame rows_where_object_is(const Frame& candidates, const std::string& text, bool or_label) {
  const std::vector<std::string> names = column_texts(candidates, kObjectName);
  const std::vector<std::string> labels = column_texts(candidates, kObjectLabel);
  std::vector<bool> mask(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) mask[i] = names[i] == text || (or_label && labels[i] == text);
  return candidates.filter(mask);
}

struct RelationTierInput {
  std::string_view subject_argument;
  std::string_view term;
  const std::vector<std::string>& names_so_far;
  const TableRef& schema_relations;
  const SynonymsTable& synonyms_df;
  const EntityTypeAndRelationOptions& options;
  // The entity type of the schema the term names exactly, related to the
  // sentence or not; blank when none.
  std::string named_exactly = " ";
};

// The candidate relation rows: those whose subject end touches the sentence.
Frame candidate_relation_rows(const Frame& doubled, const RelationTierInput& in) {
  const std::vector<std::string> subjects = column_texts(doubled, kSubjectName);
  const bool blank_subject = is_blank(in.subject_argument);
  std::vector<bool> mask(subjects.size());
  for (std::size_t i = 0; i < subjects.size(); ++i) {
    if (blank_subject) {
      mask[i] = std::ranges::any_of(in.names_so_far,
                                    [&](const std::string& name) { return detail::lower_equals(subjects[i], name); });
    } else {
      mask[i] = subjects[i] == in.subject_argument;
    }
  }
  return doubled.filter(mask);
}

// Match by meaning among the candidates' object ends; returns the chosen rows.
Frame semantic_choice(RelationWorking& w, const Frame& candidates, const RelationTierInput& in) {
  Frame entity_types = candidates.select({kObjectName, kObjectLabel})
                           .rename({{kObjectName, "ENTITY_TYPE_NAME"}, {kObjectLabel, "ENTITY_TYPE_NAME_LOCALE"}});
  const auto matches = semantic_fallback::find_semantic_entity_type_matches(Value(std::string(in.term)),
                                                                            &entity_types, in.synonyms_df.get());
  if (matches.empty()) return Frame();
  const std::string name = text_of(matches.front().ENTITY_TYPE_NAME);
  w.probability = static_cast<double>(matches.front().match_probability);
  Frame chosen = rows_where_object_is(candidates, name, false);
  hostkit::pn_log(2, {"Found semantic similarity match for:", in.term, "with:", name,
                      "with determined_match_probability:", detail::number_text(w.probability)});
  return chosen;
}

std::optional<std::string> object_named_outright(const Frame& candidates, const RelationTierInput& in) {
  const std::vector<std::string> names = column_texts(candidates, kObjectName);
  const std::vector<std::string> labels = column_texts(candidates, kObjectLabel);
  const std::string by_synonym =
      determine_schema_name_by_synonym(" ", in.term, {.include_keyword_types = {"entity_type"}, .synonyms_df = in.synonyms_df});
  if (!is_blank(by_synonym)) {
    const std::string synonym_lower = detail::lower(by_synonym);
    for (const std::string& name : names)
      if (detail::lower_equals(name, synonym_lower)) return name;
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (written_in_the_plural(in.term, names[i]) || written_in_the_plural(in.term, labels[i])) return names[i];
  return std::nullopt;
}

// Step of the relation tier: the term among the entity types related to the sentence.
Frame relation_tier(RelationWorking& w, const RelationTierInput& in) {
  hostkit::pn_log(1, ".    ");
  hostkit::pn_log(1, {".    Find relations for ", in.term,
                      "with schema_subject_name<" + std::string(in.subject_argument) + ">"});
  hostkit::pn_log(1, {".    or with these schema_SO_entity_type_names_so_far_in_sentence:", texts_repr(in.names_so_far)});
  const std::shared_ptr<const Frame> doubled = doubled_relations_table(in.schema_relations);
  if (doubled->rows() == 0) return Frame();
  const Frame candidates = candidate_relation_rows(*doubled, in);
  if (candidates.rows() == 0) return Frame();

  const bool names_present = !in.names_so_far.empty();
  // A related entity type the term names outright, by a synonym or in the
  // plural of its name or label ("Ciudades" of "Ciudad"): no near word of
  // the related ones is closer.
  if (const std::optional<std::string> named = object_named_outright(candidates, in)) {
    w.probability = 100;
    Frame chosen = rows_where_object_is(candidates, *named, false);
    take_relation_row(w, chosen, names_present);
    return chosen;
  }
  std::vector<std::string> texts = column_texts(candidates, kObjectName);
  const std::vector<std::string> object_labels = column_texts(candidates, kObjectLabel);
  texts.insert(texts.end(), object_labels.begin(), object_labels.end());
  const BestTextMatch exact = best_text_match(in.term, texts, in.options.match_probability_threshold);
  w.probability = exact.match_probability;
  Frame chosen;
  // "parcel" near in letters to a link table "Parcel Tag": the term names a
  // table of its own outright, which the link leads to; no near letters of
  // the link's name make it the link's rows.
  const bool near_another_than_named =
      exact.match_found && exact.match_probability < 100 && !is_blank(in.named_exactly) &&
      !detail::lower_equals(*exact.best_match_text, detail::lower(in.named_exactly));
  if (near_another_than_named) {
    w.probability = 0;
  } else if (exact.match_found) {
    chosen = rows_where_object_is(candidates, *exact.best_match_text, true);
    take_relation_row(w, chosen, names_present);
  } else {
    const std::vector<std::string> object_names = column_texts(candidates, kObjectName);
    const WordByWordMatch word = best_word_by_word_name_or_label_match(in.term, object_names, nullptr,
                                                                       in.options.match_probability_threshold);
    w.probability = word.match_probability;
    // "procedure" within the name of a link table of appointments and
    // procedures: the term names the procedures outright, which the link
    // leads to; the link's own rows are not what it names.
    if (word.match_probability > 0 && word.match_probability < 100 && !is_blank(in.named_exactly) &&
        !detail::lower_equals(word.matched_text, detail::lower(in.named_exactly)))
      w.probability = 0;
    if (w.probability > 0) {
      chosen = rows_where_object_is(candidates, word.matched_text, false);
      take_relation_row(w, chosen, names_present);
    }
    detail::log_lines(2, {"",
                          detail::line({"Found word by word similarity best match for:", in.term, "with:",
                                        word.matched_text, "with determined_match_probability:",
                                        std::to_string(word.match_probability)}),
                          detail::table_text(chosen), ""});
    if (word.match_probability == 0 && in.options.use_semantic_matching &&
        semantic_fallback::semantic_matching_is_enabled() &&
        !semantic_fallback::term_names_a_schema_attribute(Value(std::string(in.term)),
                                                          in.options.schema_entity_attributes.get())) {
      chosen = semantic_choice(w, candidates, in);
      take_relation_row(w, chosen, names_present);
    }
  }
  if (w.probability == 0) {
    w.subject_name = " ";
    w.subject_label = " ";
    w.object_name = " ";
    w.relation_name = " ";
    w.relation_label = "";
  }
  detail::log_lines(1, {"", detail::line({".    Finding SO_name :", in.term}),
                        detail::line({".    from these schema_SO_entity_type_names_so_far_in_sentence :",
                                      texts_repr(in.names_so_far)}),
                        ".    schema_SO_df found :", detail::table_text(chosen)});
  return chosen;
}

}  // namespace

std::string EntityTypeAndRelation::record_name() const {
  return record ? entity_type_fields(*record).schema_entity_type_name : std::string(" ");
}

std::shared_ptr<const Frame> doubled_relations_table(const TableRef& schema_relations) {
  static detail::TableMemo<Frame> memo;
  if (!schema_relations) return std::make_shared<const Frame>();
  return memo.get(schema_relations, "relations_to_from", build_doubled_relations_table);
}

EntityTypeAndRelation determine_SO_entity_type_and_relation_in_schema(
    std::string_view determine_schema_subject_name_in_same_sub_sentence, std::string_view SO_name,
    const ModifierListPtr& SO_modifiers, const ElementList& schema_subjects_so_far_in_sentence,
    const ElementList& schema_objects_so_far_in_sentence, const TableRef& schema_entity_types,
    const TableRef& schema_relations, const SynonymsTable& synonyms_df, std::string_view SO_type,
    const EntityTypeAndRelationOptions& options) {
  const std::string term(SO_name);
  detail::log_lines(1, {"", "In determine_SO_entity_type_and_relation_in_schema",
                        detail::line({"SO_name:", term, "->", detail::lower(term)}), ""});

  std::vector<std::string> names_so_far;
  for (const ElementList* list : {&schema_subjects_so_far_in_sentence, &schema_objects_so_far_in_sentence})
    for (const std::string& name : entity_type_names(*list)) names_so_far.push_back(detail::lower(name));
  names_so_far = data_substrate::pn_unique_list(names_so_far);

  const bool enforce = options.enforce_schema_relations_among_entity_types;
  // The term names a table the sentence has found already: near in letters,
  // or its plural, which the letters' ratio may score low ("wineries" of a
  // table winery, "ciudades" of ciudad).
  const bool identity_match_found =
      !names_so_far.empty() &&
      (best_text_match(term, names_so_far, options.match_probability_threshold).match_found ||
       std::any_of(names_so_far.begin(), names_so_far.end(),
                   [&](const std::string& name) { return written_in_the_plural(term, name); }));

  EntityTypeAndRelation out;
  RelationWorking w{.subject_name = std::string(determine_schema_subject_name_in_same_sub_sentence)};
  std::string possible_name = " ";
  const bool plain_allowed = names_so_far.empty() || !enforce || identity_match_found;

  if (plain_allowed) {
    possible_name = determine_schema_name_by_synonym(" ", term, {.include_keyword_types = {"entity_type"},
                                                                 .synonyms_df = synonyms_df});
    // A term that is the name of one table of the schema ("clients" of a
    // table client) names that table, not the one it is a synonym of.
    if (!is_blank(possible_name) && schema_entity_types)
      if (const auto named = entity_type_named_by_term(term, *schema_entity_types);
          named && detail::lower(*named) != detail::lower(possible_name))
        possible_name = " ";
    if (!is_blank(possible_name)) {
      EntityTypeMatch m = determine_SO_entity_type_in_schema(possible_name, SO_modifiers, schema_entity_types.get(),
                                                             SO_type, options.match_probability_threshold,
                                                             synonyms_df, {.attribute_value_source_term = term});
      out.record = std::move(m.record);
      w.probability = m.match_probability;
      possible_name = out.record_name();
    }
  }
  if (is_blank(possible_name) && plain_allowed) {
    EntityTypeMatch m = determine_SO_entity_type_in_schema(
        term, SO_modifiers, schema_entity_types.get(), SO_type, options.match_probability_threshold, synonyms_df,
        {.use_semantic_matching = options.use_semantic_matching,
         .schema_entity_attributes = options.schema_entity_attributes.get()});
    out.record = std::move(m.record);
    w.probability = m.match_probability;
    possible_name = out.record_name();
  }

  if (is_blank(possible_name) && enforce && schema_relations) {
    RelationTierInput in{determine_schema_subject_name_in_same_sub_sentence, term, names_so_far,
                         schema_relations, synonyms_df, options};
    if (schema_entity_types) {
      const EntityTypeMatch named = determine_SO_entity_type_in_schema(term, SO_modifiers, schema_entity_types.get(),
                                                                       SO_type, 100, synonyms_df);
      if (named.match_probability >= 100) in.named_exactly = entity_type_fields(named.record).schema_entity_type_name;
    }
    relation_tier(w, in);
    out.record = make_entity_type_record(SO_type, {.schema_entity_type_name = w.object_name,
                                                   .schema_entity_type_var_name = detail::upper(w.object_name),
                                                   .schema_entity_type_label = w.object_label,
                                                   .schema_entity_type_modifiers = SO_modifiers,
                                                   .match_probability = w.probability,
                                                   .svo_name = term});
  }

  detail::log_lines(
      1, {"", kUnderscores63,
          detail::line({".    determined_schema_SO_entity_type_name determined : <" + w.object_name + ">",
                        " for SO_name : <" + term + ">",
                        " using determined_schema_entity_SO_relation_name: <" + w.relation_name + ">",
                        "schema_subject_name: <" + w.subject_name, ">"}),
          "determined_schema_SO_entity_type:", out.record ? entity_type_fields(*out.record).str() : "None",
          kUnderscores63, ""});

  if (w.direction == "from") {
    std::swap(w.subject_name, w.object_name);
    std::swap(w.subject_label, w.object_label);
  }
  out.relation_subject_name = std::move(w.subject_name);
  out.relation_subject_label = std::move(w.subject_label);
  out.relation_name = std::move(w.relation_name);
  out.relation_label = std::move(w.relation_label);
  out.relation_object_name = std::move(w.object_name);
  out.relation_object_label = std::move(w.object_label);
  out.match_probability = w.probability;
  return out;
}

}  // namespace zembrota::sro_query_builder
