// Relation and sub-sentence resolution of the native answering path: how each
// subject or object term of a parsed ask becomes an entity type or an
// attribute of the data schema, and how the entity types of one sentence are
// joined: by a relation named by the verb (in either direction), through the
// shortest chain of relations of the schema graph, or to the entity types of
// the other sub-sentences.
//
// Blank names. A name that is empty or a single space " " means "none"; every
// function here returns " " for a name it could not determine and accepts both
// forms as blank.
//
// Relation candidates. Whenever a step has several relations to choose from,
// it orders them in a fixed way (by name length, or by how well they match the
// verb) and takes the one at the position that the answering attempt in
// progress gives (start_relation_candidate_choice): the first in the first
// attempt, the next in a retry. Outside an attempt the first is taken.
//
// Schema tables are the data schema's frames (schema_loader/schema_tables.h),
// held as shared read-only tables; a null table stands for none. What is
// derived from a relations table (the table read in both directions, the
// schema graph) is built once per table object and reused while it lives.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// ============================================================ candidate choice

// The choice record of one native answering attempt, owned by the context
// variable _relation_candidate_choice(); relation choices change it in place.
struct RelationCandidateChoice {
  // The position every relation choice of the attempt takes (capped at its last candidate).
  std::size_t index = 0;
  // Raised by the first choice that had a candidate beyond `index`; never lowered.
  bool alternative_available = false;
};

// Opens attempt `max_relation_index` in the current context (replacing any record).
void start_relation_candidate_choice(std::size_t max_relation_index);
// Ends the attempt: later choices in this context take their first candidate.
void end_relation_candidate_choice();
// False outside an attempt; otherwise whether a choice of the attempt had a further candidate.
bool relation_alternative_available();
// The position a choice among `candidates_count` candidates takes: 0 outside an
// attempt or with at most one candidate, else the attempt's index capped at the last.
std::size_t relation_candidate_position(std::size_t candidates_count);

// Opens an attempt for its lifetime and ends it on every path, failures included.
class RelationCandidateChoiceScope {
 public:
  explicit RelationCandidateChoiceScope(std::size_t max_relation_index) {
    start_relation_candidate_choice(max_relation_index);
  }
  ~RelationCandidateChoiceScope() { end_relation_candidate_choice(); }
  RelationCandidateChoiceScope(const RelationCandidateChoiceScope&) = delete;
  RelationCandidateChoiceScope& operator=(const RelationCandidateChoiceScope&) = delete;
};

// ============================================================ ordering and ranking

// The rows ordered by the length of ENTITY_RELATION_NAME, shortest first, input
// order among equal lengths; each row keeps its label.
Frame order_relations_by_name_length(const Frame& schema_relations_df);

// The distinct ENTITY_RELATION_NAME values, best fuzzy match of the trimmed
// text with the name or a label (ENTITY_RELATION_NAME_LOCALE) of any of its
// rows first, then shorter names, then order of first appearance. Empty for a
// blank text or no rows.
std::vector<std::string> rank_relation_names_by_text_match(std::string_view text_to_evaluate,
                                                           const Frame& possible_relation_names);

// ============================================================ relation names

struct AllRelationNamesOptions {
  // Not used by the choice; accepted for the callers.
  std::string locale = "en";
  // Entity types never taken as either end (compared exactly).
  std::vector<std::string> schema_entity_types_to_exclude = {"CWSource", "CWEType", "CWUser", "is",
                                                             "Querydefinition"};
  // Accepted for the callers; has no effect.
  double match_probability_threshold = 100;
};

struct AllRelationNames {
  std::string relation_name = " ";  // the relation chosen for the verb, " " when none
  Frame relation_names;             // its candidate rows (an empty frame when none)
  Frame possible_relation_names;    // every candidate row, labels kept
};

// Relations from the subject to the object entity type, one way only; either
// side may be "*" (any). Names compare ignoring case; a relation of the
// subject with itself is never a candidate. The verb picks among them.
AllRelationNames determine_all_relation_names_in_schema(std::string_view schema_subject_name,
                                                        std::string_view verb_name,
                                                        std::string_view schema_object_name,
                                                        const Frame& schema_relations,
                                                        const AllRelationNamesOptions& options = {});

// The relation from the subject to the object chosen by the verb, else the
// object term itself when it names an attribute of the subject, else " ".
std::string determine_one_way_relation_name_in_schema(std::string_view schema_subject_name, std::string_view verb_name,
                                                      std::string_view schema_object_name,
                                                      const TableRef& schema_relations,
                                                      const AttributeTable& schema_entity_attributes,
                                                      const SynonymsTable& synonyms_df, std::string_view locale = "en");

struct BothWaysRelation {
  std::string schema_relation_name = " ";
  // The relation's ends as the schema stores them, with their variable names.
  std::string schema_relation_subject_name;
  std::string schema_relation_object_name;
  // "to": subject -> object (also when nothing was found); "from": object -> subject.
  std::string schema_relation_direction = "to";
  std::string schema_relation_subject_variable_name;
  std::string schema_relation_object_variable_name;
};

// The relation record of a relation found between two entity types.
schema_relation_class relation_of(const BothWaysRelation& found);

// The one-way search from the subject to the object, then (when it found
// nothing) from the object to the subject, reported with the direction.
BothWaysRelation determine_both_ways_relation_name_in_schema(
    std::string_view schema_subject_name, std::string_view verb_name, std::string_view schema_object_name,
    std::string_view schema_subject_variable_name, std::string_view schema_object_variable_name,
    const TableRef& schema_relations, const AttributeTable& schema_entity_attributes,
    const SynonymsTable& synonyms_df, std::string_view locale = "en");

// ============================================================ schema graph and paths

// The undirected graph of the schema's entity types: an edge wherever a
// relation runs between two of them, in either direction. Nodes and each
// node's neighbours keep the order in which the relation rows first name them.
struct SchemaNetworkGraph {
  std::vector<std::string> nodes;
  // Neighbour positions of each node (a loop lists the node itself).
  std::vector<std::vector<std::size_t>> adjacency;
  // Positions of the entity types each node refers to many-to-one (its
  // parents, such as the city of a customer), from the CARDINALITY codes.
  std::vector<std::vector<std::size_t>> parents;
  std::optional<std::size_t> node_position(std::string_view name) const;
  bool has_edge(std::string_view a, std::string_view b) const;
};

SchemaNetworkGraph create_schema_network_graph(const Frame& schema_relations);

// Whether a relation of the schema runs between the two entity types, in
// either direction (the graph kept while the relations table lives).
bool related_directly(const TableRef& schema_relations, std::string_view a, std::string_view b);

// Every shortest path (fewest edges) from `source` to `target`, in a fixed
// order that depends only on the graph; empty when either is not a node or
// no path joins them. A node to itself is the one-node path. Among equally
// short paths, those that pass through fewer shared parents come first: a
// customer reaches the products it bought through its orders and their lines
// rather than through the city it shares with a product's supplier.
std::vector<std::vector<std::string>> all_shortest_paths(const SchemaNetworkGraph& graph, std::string_view source,
                                                         std::string_view target);

// Every shortest path from `source` to `target` that only climbs references,
// each step from a record to the record it refers to many-to-one (a customer
// to its city, the city to its country): the one row each source row reaches.
// Paths longer than `most_entity_types` (both ends included) are not given.
std::vector<std::vector<std::string>> shortest_reference_paths(const SchemaNetworkGraph& graph,
                                                               std::string_view source, std::string_view target,
                                                               std::size_t most_entity_types);

// The same over the graph of a relations table (built once per table); a
// path is given once per way to climb it: twice where two references join
// one of its pairs (a billing and a shipping city).
std::vector<std::vector<std::string>> shortest_reference_paths_in_schema(const TableRef& schema_relations,
                                                                         std::string_view source,
                                                                         std::string_view target,
                                                                         std::size_t most_entity_types);

// The three entity types of the one shortest path from `source` to `target`
// that runs through a link table, a table that refers to both of them many
// to one ("enrolments" between students and classes); empty when the two are
// related directly, when the shortest paths are longer or several, or when
// the table between does not refer to both.
std::vector<std::string> link_table_path(const TableRef& schema_relations, std::string_view source,
                                         std::string_view target);

struct RelationsPathOptions {
  // Most entity types a path may hold, both ends included.
  std::size_t maximum_path_distance = 5;
  // A path is not taken when one of its names begins with a match of one of
  // these expressions (case-sensitive).
  std::vector<std::string> patterns_to_exclude_paths_with_matching_entity_types = {"^CW", "^Querydefinition",
                                                                                   "entities", "^Blog", "^Comment"};
  std::string locale = "en";
};

// The entity type names of the first usable shortest path from the subject to
// the object, or empty. `verb_name`, the sub-sentence and the attributes are
// accepted for the callers and not used.
std::vector<std::string> determine_both_ways_relations_path_in_schema_using_graph(
    std::string_view schema_subject_name, std::string_view verb_name,
    const svo_reader::SVO_sub_sentence_class* SVO_sub_sentence, std::string_view schema_object_name,
    const TableRef& schema_relations, const AttributeTable& schema_entity_attributes,
    const RelationsPathOptions& options = {});

// ============================================================ entity type and relation

struct EntityTypeAndRelationOptions {
  bool enforce_schema_relations_among_entity_types = true;
  double match_probability_threshold = 80;
  // Allows the meaning-based step of the relation tier.
  bool use_semantic_matching = false;
  // Keeps terms that name attributes away from meaning-based matching.
  AttributeTable schema_entity_attributes = nullptr;
};

struct EntityTypeAndRelation {
  // The term's entity type (subject kind for SO_type "Subject", else object
  // kind); none only when no tier ran.
  std::optional<EntityTypeRecord> record;
  // The relation found, in the schema's own direction.
  std::string relation_subject_name;
  std::string relation_subject_label = " ";
  std::string relation_name = " ";
  std::string relation_label;
  std::string relation_object_name = " ";
  std::string relation_object_label = " ";
  double match_probability = 0;

  // The record's name, or " " when there is no record.
  std::string record_name() const;
};

// The relation record of the relation a term was reached through.
schema_relation_class relation_record_of(const EntityTypeAndRelation& found);

// One term resolved to an entity type and, where it is reached through a
// relation of the schema from the sentence's entity types (or from the
// sub-sentence's subject), to that relation. With enforcement on and entity
// types already in the sentence, only a term that resembles one of them is
// matched directly; any other is matched among the related entity types.
EntityTypeAndRelation determine_SO_entity_type_and_relation_in_schema(
    std::string_view determine_schema_subject_name_in_same_sub_sentence, std::string_view SO_name,
    const ModifierListPtr& SO_modifiers, const ElementList& schema_subjects_so_far_in_sentence,
    const ElementList& schema_objects_so_far_in_sentence, const TableRef& schema_entity_types,
    const TableRef& schema_relations, const SynonymsTable& synonyms_df, std::string_view SO_type,
    const EntityTypeAndRelationOptions& options = {});

// The relations table followed by its rows read backwards (subject and object
// exchanged, with their labels), with RELATION_DIRECTION "to" / "from" and row
// labels 0..n-1. Built once per table object.
std::shared_ptr<const Frame> doubled_relations_table(const TableRef& schema_relations);

// ============================================================ sentence-level relations

// One relation found between this sub-sentence and another.
struct SubSentenceRelationCandidate {
  std::string sub_sentence_type;
  std::string relation_subject_name;
  std::string relation_name;
  std::string relation_object_name;
  std::string relation_subject_variable_name;
  std::string relation_object_variable_name;
  friend bool operator==(const SubSentenceRelationCandidate&, const SubSentenceRelationCandidate&) = default;
};

struct OtherSubSentenceRelation {
  std::string sub_sentence_relation_name;  // the state after the search
  std::string schema_entity_type_name;     // subject of the last lookup, or as passed
  std::string other_schema_entity_object_name = " ";  // object of the last lookup, or " "
};

// Relates the own entity records (entity type records of this sub-sentence) to
// the subjects, then the objects, of another sub-sentence while the state is
// blank or "Not found yet"; appends every relation found to
// `possible_sub_sentence_relations`.
OtherSubSentenceRelation determine_both_ways_relation_name_in_schema_with_other_sub_sentences(
    std::string_view SRO_sub_sentence_type, std::string_view schema_entity_type_name, std::string_view verb_name,
    const ElementList& schema_entity_names, const SubSentenceEntities* other_schema_entities_determined,
    std::string_view sub_sentence_relation_name,
    std::vector<SubSentenceRelationCandidate>& possible_sub_sentence_relations, const TableRef& schema_relations,
    const AttributeTable& schema_entity_attributes, const SynonymsTable& synonyms_df,
    std::string_view locale = "en");

// Keeps one relation record per unordered pair of different entity types (the
// one at the attempt's position among the pair's records ordered by relation
// name length); relations of an entity type with itself, and items that are
// not relation records, all stay. Input order is kept; each item of the list
// counts as its own record.
ElementList keep_one_relation_per_entity_pair(const ElementList& schema_relations_list);

// ============================================================ driver steps

// The sub-sentence as the term matcher sees it: the record (whose `objects`
// the resolution may extend) and the matcher's view of it. Pass the same view
// for every term of one sub-sentence so that words the matchers add to a
// modifier group land in one shared list; with none, a view is made per call.
struct SubSentenceInput {
  svo_reader::SVO_sub_sentence_class* record = nullptr;
  const SvoSubSentenceRef* view = nullptr;
};

struct SOTermResolutionOptions {
  // Allows the value search when the term resolved to nothing.
  bool determine_attributes_from_classification = true;
  bool enforce_schema_relations_among_entity_types = true;
  const data_substrate::DbConnector* DbConnector_entity = nullptr;
  // An entity type match at or above it is final (the attribute match is skipped).
  double SO_high_enough_match_probability_threshold = 90;
  bool use_semantic_matching = true;
};

struct SOTermResolution {
  ElementListRef schema_subjects;
  ElementListRef schema_objects;
  ElementListRef schema_relation_elements;
  ElementListRef schema_attribute_elements;
  long long schema_relation_sequence = 0;
  // The entity type record added for an attribute term or by the value search, or none.
  std::optional<Element> schema_SO_added;
  // The term named an entity type, whether or not the sentence held it already.
  bool named_entity_type = false;
};

// Resolves one subject or object term (SO_element_type "Subject" or "Object")
// into entity type, attribute and relation records appended to the sentence's
// lists: pronouns are skipped; the term is tried as an entity type with its
// relation, an object term also by the verb in either direction and through a
// path of relations; then as an attribute unless the entity match is good
// enough; the better match is recorded; a term that gave nothing is searched
// among stored values. The lists are extended in place; the subjects or
// objects may come back as a new list without repeated records. Errors of the
// matchers are not caught.
SOTermResolution determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
    ConversionState& state, std::string_view schema_subject_name, std::string_view verb_name,
    std::string_view SO_element_name, std::string_view SO_element_type, const SubSentenceInput& SVO_sub_sentence,
    long long SO_entity_sequence, std::size_t SO_element_seq, long long schema_relation_sequence,
    long long schema_attribute_sequence, ElementListRef schema_subjects, ElementListRef schema_objects,
    ElementListRef schema_relation_elements, ElementListRef schema_attribute_elements,
    const TableRef& schema_entity_types, const TableRef& schema_relations,
    const AttributeTable& schema_entity_attributes, const SynonymsTable& synonyms_df, std::string_view locale,
    const SOTermResolutionOptions& options = {});

struct ClassificationOrValueSearchResult {
  std::vector<schema_attribute_class> possible_schema_attributes;
  double schema_attribute_match_probability = 0;
  // The last attribute record appended, else the value passed in.
  std::optional<Element> schema_SO_added_from_classification_or_value_search;
  EntityTypeAndRelation schema_entity_type_from_classification;  // record and relation of the resolution
  long long schema_relation_sequence_from_classification = 0;
  ElementListRef schema_subjects;
  ElementListRef schema_relation_elements;
  ElementListRef schema_objects;

  // The resolution's match probability and relation name (results 5 and 6).
  double schema_entity_type_match_probability_from_classification() const {
    return schema_entity_type_from_classification.match_probability;
  }
  const std::string& schema_relation_name_from_classification() const {
    return schema_entity_type_from_classification.relation_name;
  }
};

// A term's entity type and attribute by classification or by a search among
// stored values; the entity type is resolved against the sentence (with its
// relation) and appended, then every attribute record carrying the found name
// is appended with the modifier ["similar", term]. Reads state.entity and
// state.schema_entity_types. `schema_attribute_sequence` is not changed.
ClassificationOrValueSearchResult determine_attribute_from_classification_or_value_search_for_subj_or_obj(
    ConversionState& state, const SubSentenceInput& SVO_sub_sentence, bool determine_attributes_from_classification,
    std::string_view locale, std::size_t SO_element_seq,
    const ModifierListPtr& SO_modifiers_from_classification_or_value_search,
    ElementListRef schema_attribute_elements, long long schema_attribute_sequence,
    const AttributeTable& schema_entity_attributes_from_classification_or_value_search,
    std::optional<Element> schema_SO_added_from_classification_or_value_search, ElementListRef schema_subjects,
    ElementListRef schema_relation_elements, ElementListRef schema_objects,
    long long schema_relation_sequence_from_classification, const TableRef& schema_relations,
    const SynonymsTable& synonyms_df, std::string_view identify_attribute_as_subject_or_object,
    std::string_view classification_or_value_search_method,
    const data_substrate::DbConnector* DbConnector_entity);

struct SubSentenceCompletion {
  std::string sub_sentence_relation_name;  // "" when none was settled on
  std::string schema_subject_name;
  std::string schema_object_name;
  ElementListRef schema_relation_elements;  // the list passed in
  std::vector<SubSentenceRelationCandidate> possible_sub_sentence_relations;
};

// Ties a dependent sub-sentence (a type without the word "Sentence") to the
// entity types determined for the other sub-sentences
// (state.schema_entities_determined): every relation found becomes a relation
// record appended to `schema_relation_elements`. Reads the state's attributes,
// synonyms and locale, and its relations table unless one is given.
SubSentenceCompletion complete_sub_sentence_and_relate_it_to_other_sub_sentences(
    ConversionState& state, const svo_reader::SVO_sub_sentence_class& SVO_sub_sentence,
    std::string_view SRO_schema_sub_sentence_type, std::string_view schema_subject_name, std::string_view verb_name,
    std::string_view schema_object_name, const ElementListRef& schema_subjects,
    ElementListRef schema_relation_elements, const ElementListRef& schema_objects,
    const std::vector<svo_reader::SVO_sub_sentence_class>& all_sentence_SRO_schema_sub_sentences,
    const std::optional<TableRef>& schema_relations = std::nullopt);

}  // namespace zembrota::sro_query_builder
