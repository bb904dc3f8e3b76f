// Relations at the level of the sentence: the relations between the entity
// types of one sub-sentence and those determined for another, and the pruning
// of alternative relations so that a sentence schema joins two entity types
// through one relation only.
#include <algorithm>
#include <map>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

// Decides whether another lookup may run: any text other than blank or the marker is taken as a
// relation name and stops further attempts.
bool still_searching(std::string_view state) { return is_blank(state) || state == "Not found yet"; }

std::string elements_repr(const ElementList& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + list[i].repr();
  return out + "]";
}

// Bundles what stays the same through one search. It holds only references and views, so it must
// not outlive the call that builds it. The candidates member refers to the caller's vector, which
// is why hits can be added through a const search.
struct OtherSideSearch {
  std::string_view type;
  std::string_view verb_name;
  const TableRef& schema_relations;
  const AttributeTable& schema_entity_attributes;
  const SynonymsTable& synonyms_df;
  std::string_view locale;
  std::vector<SubSentenceRelationCandidate>& candidates;
};

// One own record against the names of one side of the other sub-sentence.
void relate_to_names(OtherSubSentenceRelation& out, const schema_entity_type_class& own,
                     const std::vector<std::string>& other_names, const OtherSideSearch& search) {
  // Every name is tried, even after a hit, and each attempt overwrites out. For the names
  // "customer" and "product", a hit on the first and a miss on the second leave one candidate,
  // while out holds the result of the miss.
  for (const std::string& other : other_names) {
    if (is_blank(other)) continue;
    // The other side is known only by its name, so its upper-cased form serves as the variable
    // name ("product" gives "PRODUCT"). The own side uses the variable name of its record.
    const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
        own.schema_entity_type_name, search.verb_name, other, own.schema_entity_type_var_name, detail::upper(other),
        search.schema_relations, search.schema_entity_attributes, search.synonyms_df, search.locale);
    out.sub_sentence_relation_name = found.schema_relation_name;
    out.schema_entity_type_name = found.schema_relation_subject_name;
    out.other_schema_entity_object_name = found.schema_relation_object_name;
    // The ends are stored as the lookup returned them, not as own and other, while the type is
    // that of the own sub-sentence.
    if (!still_searching(out.sub_sentence_relation_name))
      search.candidates.push_back({std::string(search.type), found.schema_relation_subject_name,
                                   found.schema_relation_name, found.schema_relation_object_name,
                                   found.schema_relation_subject_variable_name,
                                   found.schema_relation_object_variable_name});
  }
}

// The unordered pair of a relation's two entity types, trimmed and
// lower-cased, in ascending order; none for a relation of one entity type.
std::optional<std::pair<std::string, std::string>> entity_pair(const schema_relation_class& relation) {
  std::string a = detail::lower(similarity_core::text::strip(relation.schema_relation_subject_name));
  std::string b = detail::lower(similarity_core::text::strip(relation.schema_relation_object_name));
  // A relation with a blank end, or from an entity type to itself, gets no pair, which exempts it
  // from the pruning below.
  if (a.empty() || b.empty() || a == b) return std::nullopt;
  // Ordering the ends puts both directions in one group: "Tool" to "Supplier" and "Supplier" to
  // "Tool" both give ("supplier", "tool").
  if (b < a) std::swap(a, b);
  return std::make_pair(a, b);
}

}  // namespace

// Looks up each own entity type record against the other sub-sentence's subjects, then its
// objects, until a relation name is held. Hits are appended to possible_sub_sentence_relations.
// The lookups use the names in the records; schema_entity_type_name is only logged and returned
// when nothing was tried. A name already found on entry, or a null
// other_schema_entities_determined, means no lookup at all.
OtherSubSentenceRelation determine_both_ways_relation_name_in_schema_with_other_sub_sentences(
    std::string_view SRO_sub_sentence_type, std::string_view schema_entity_type_name, std::string_view verb_name,
    const ElementList& schema_entity_names, const SubSentenceEntities* other_schema_entities_determined,
    std::string_view sub_sentence_relation_name,
    std::vector<SubSentenceRelationCandidate>& possible_sub_sentence_relations, const TableRef& schema_relations,
    const AttributeTable& schema_entity_attributes, const SynonymsTable& synonyms_df, std::string_view locale) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"-    determine_both_ways_relation_name_in_schema_with_other_sub_sentences : <" +
                          std::string(schema_entity_type_name) + "> <" + std::string(verb_name) + "> " +
                          "schema_entity_names: ",
                      elements_repr(schema_entity_names)});
  OtherSubSentenceRelation out{.sub_sentence_relation_name = std::string(sub_sentence_relation_name),
                               .schema_entity_type_name = std::string(schema_entity_type_name)};
  const OtherSideSearch search{SRO_sub_sentence_type, verb_name,   schema_relations,
                               schema_entity_attributes, synonyms_df, locale,
                               possible_sub_sentence_relations};
  for (const Element& item : schema_entity_names) {
    const schema_entity_type_class* own = item.entity_type();
    if (!own) continue;
    if (still_searching(out.sub_sentence_relation_name) && other_schema_entities_determined)
      relate_to_names(out, *own, other_schema_entities_determined->subjects, search);
    // The state is tested again because the subjects may just have supplied a relation; the
    // objects are then left out.
    if (still_searching(out.sub_sentence_relation_name) && other_schema_entities_determined)
      relate_to_names(out, *own, other_schema_entities_determined->objects, search);
  }
  detail::log_lines(1, {"",
                        "-    Both way relation with other Sub Sentences DETERMINED "
                        "determine_both_ways_relation_name_in_schema :",
                        detail::line({"<" + out.schema_entity_type_name + ">", "<" + out.sub_sentence_relation_name + ">",
                                      "other_schema_entity_object_name:  <" + out.other_schema_entity_object_name + ">"}),
                        ""});
  return out;
}

// Groups the relations by unordered entity pair, keeps one of each group and logs the others as
// skipped. Elements without a pair, including those that are not relations, pass through. The
// input is left as it is and the output keeps its order.
ElementList keep_one_relation_per_entity_pair(const ElementList& schema_relations_list) {
  using Pair = std::pair<std::string, std::string>;
  // Runs parallel to the input by index; an empty slot marks an element that is not subject to
  // pruning.
  std::vector<std::optional<Pair>> pairs(schema_relations_list.size());
  std::map<Pair, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < schema_relations_list.size(); ++i) {
    if (const schema_relation_class* relation = schema_relations_list[i].relation()) pairs[i] = entity_pair(*relation);
    if (pairs[i]) groups[*pairs[i]].push_back(i);
  }
  // The kept item of each pair, by position in the input (groups are asked in
  // order of their first record, so the attempt's flag is raised the same way
  // on every run).
  std::vector<std::pair<std::size_t, const std::vector<std::size_t>*>> by_first;
  // The map yields pairs alphabetically, so they are reordered by first position. If record 0
  // joins tool and supplier and record 1 joins customer and order, the map gives customer first,
  // but record 0's group must be asked first. The pointers refer to vectors inside groups, which
  // must not change while by_first is in use.
  for (const auto& [pair, members] : groups) by_first.emplace_back(members.front(), &members);
  std::sort(by_first.begin(), by_first.end());
  std::vector<bool> kept(schema_relations_list.size(), false);
  for (const auto& [first, members_ptr] : by_first) {
    std::vector<std::size_t> members = *members_ptr;
    // Puts the shortest relation name first, with equal lengths staying in input order. For
    // "is_managed_by" at 0 and "manages" at 1, members becomes [1, 0]. The relation pointers are
    // not null here, since only relations receive a pair.
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      return character_length(schema_relations_list[a].relation()->schema_relation_name) <
             character_length(schema_relations_list[b].relation()->schema_relation_name);
    });
    // The position counts within the sorted members, not the input, and must be below
    // members.size() because the index is unchecked. With [1, 0], position 0 keeps input record 1.
    // Groups of one are asked as well.
    kept[members[relation_candidate_position(members.size())]] = true;
  }

  ElementList out;
  for (std::size_t i = 0; i < schema_relations_list.size(); ++i) {
    if (!pairs[i] || kept[i]) {
      out.push_back(schema_relations_list[i]);
      continue;
    }
    // Reached only by elements with a pair, so both the relation pointer and the pair can be
    // dereferenced.
    hostkit::pn_log(1, {"Skipping alternative relation between the same entity types:",
                        schema_relations_list[i].relation()->schema_relation_name, "among", pairs[i]->first,
                        pairs[i]->second});
  }
  return out;
}

}  // namespace zembrota::sro_query_builder
