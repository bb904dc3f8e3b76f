// The schema network graph and the relation paths through it. The graph is
// our own: entity types as nodes, one undirected edge per related pair, the
// nodes and each node's neighbours in the order the relation rows name them,
// so that the all-shortest-paths enumeration yields paths in an order that
// depends only on the relations table. It is built once per relations table.
#include <algorithm>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/native_road/sro_query_builder/table_memo.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::sro_query_builder {

namespace {

// The paths of node positions as paths of the nodes' names.
std::vector<std::vector<std::string>> node_names(const SchemaNetworkGraph& graph,
                                                 const std::vector<std::vector<std::size_t>>& paths) {
  // The positions must come from this same graph, since they index its nodes unchecked. The order
  // of the paths and of the names in each is kept.
  std::vector<std::vector<std::string>> out;
  for (const auto& positions : paths) {
    std::vector<std::string> names;
    for (std::size_t p : positions) names.push_back(graph.nodes[p]);
    out.push_back(std::move(names));
  }
  return out;
}

using namespace relations_detail;

constexpr const char* kCardinality = "CARDINALITY";
// The row's subject side is read first: "*1" means many subjects to one object, so the subject
// refers to the object.
constexpr const char* kManyToOne = "*1";
constexpr const char* kOneToMany = "1*";
// The largest size_t stands for "no way there". Adding to it would wrap around to a small number,
// so it has to be tested before any sum.
constexpr std::size_t kUnreached = std::numeric_limits<std::size_t>::max();

// Collects the graph while the relation rows are read. Nodes, adjacency and parents are parallel
// vectors indexed by node position, and position_ maps each name to that index.
class GraphBuilder {
 public:
  // Moves the graph out, so it has to be the last call on a builder.
  SchemaNetworkGraph take() { return std::move(graph_); }

  std::size_t node(const std::string& name) {
    // The size before the push is the index the new name is about to get: the third distinct name
    // gets 2. A name seen before keeps its first index, and nothing is added.
    auto [it, inserted] = position_.try_emplace(name, graph_.nodes.size());
    if (inserted) {
      graph_.nodes.push_back(name);
      // All three vectors grow together. Without an entry here for a node that has no relations,
      // later lookups by its position would run past the end.
      graph_.adjacency.emplace_back();
      graph_.parents.emplace_back();
    }
    return it->second;
  }

  // Directed, unlike edge: only the child records the reference. Several rows for one pair leave a
  // single entry, so the number of references has to be counted from the table instead.
  void parent(std::size_t child, std::size_t referred) {
    auto& of_child = graph_.parents[child];
    if (std::find(of_child.begin(), of_child.end(), referred) == of_child.end()) of_child.push_back(referred);
  }

  void edge(std::size_t a, std::size_t b) {
    auto& from_a = graph_.adjacency[a];
    // Looking at one end is enough, because both ends are always written together. A repeated pair
    // is dropped here, as it would otherwise make the path enumeration yield the same path twice.
    if (std::find(from_a.begin(), from_a.end(), b) != from_a.end()) return;
    from_a.push_back(b);
    // An entity type related to itself is listed once among its own neighbours, not twice.
    if (a != b) graph_.adjacency[b].push_back(a);
  }

 private:
  SchemaNetworkGraph graph_;
  std::unordered_map<std::string, std::size_t> position_;
};

// Distances in edges from `start` to every node (kUnreached where none).
std::vector<std::size_t> distances_from(const SchemaNetworkGraph& graph, std::size_t start) {
  // Breadth first, so the first distance a node gets is its shortest. The distance also serves as
  // the visited mark, which ends the walk on cycles.
  std::vector<std::size_t> distance(graph.nodes.size(), kUnreached);
  std::deque<std::size_t> queue{start};
  distance[start] = 0;
  while (!queue.empty()) {
    const std::size_t current = queue.front();
    queue.pop_front();
    for (std::size_t next : graph.adjacency[current])
      if (distance[next] == kUnreached) {
        distance[next] = distance[current] + 1;
        queue.push_back(next);
      }
  }
  return distance;
}

// Walks forward from the source along edges that stay on a shortest path.
void collect_paths(const SchemaNetworkGraph& graph, const std::vector<std::size_t>& from_source,
                   const std::vector<std::size_t>& to_target, std::size_t length, std::vector<std::size_t>& path,
                   std::vector<std::vector<std::size_t>>& out) {
  // The path must already hold the source. Each call leaves it as it found it, so one vector
  // serves the whole depth-first walk and is copied only when the target is reached.
  const std::size_t current = path.back();
  if (to_target[current] == 0) {
    out.push_back(path);
    return;
  }
  for (std::size_t next : graph.adjacency[current]) {
    // Each step must lead one edge further from the source, which also rules out going back. The
    // unreached test has to come before the sum on the next line.
    if (from_source[next] != from_source[current] + 1 || to_target[next] == kUnreached) continue;
    // With a length of 3, a neighbour 1 from the source and 2 from the target stays on a shortest
    // path; one 1 from the source and 3 from the target sums to 4 and is skipped.
    if (from_source[next] + to_target[next] != length) continue;
    path.push_back(next);
    collect_paths(graph, from_source, to_target, length, path, out);
    path.pop_back();
  }
}

bool is_parent(const SchemaNetworkGraph& graph, std::size_t child, std::size_t candidate) {
  const auto& of_child = graph.parents[child];
  return std::find(of_child.begin(), of_child.end(), candidate) != of_child.end();
}

// Inner nodes of the path that both of their neighbours refer to: joins that
// only say two records share a parent (the same city, the same category).
std::size_t shared_parent_count(const SchemaNetworkGraph& graph, const std::vector<std::size_t>& path) {
  std::size_t count = 0;
  // The ends are not counted. Writing i + 1 < size instead of i < size - 1 keeps an empty path
  // from wrapping the unsigned size. For CUSTOMERS, CITIES, SHOPS, where both outer tables refer
  // to CITIES, the count is 1.
  for (std::size_t i = 1; i + 1 < path.size(); ++i)
    if (is_parent(graph, path[i - 1], path[i]) && is_parent(graph, path[i + 1], path[i])) ++count;
  return count;
}

std::shared_ptr<const SchemaNetworkGraph> schema_graph_of(const TableRef& schema_relations) {
  static detail::TableMemo<SchemaNetworkGraph> memo;
  // Without a table the callers get an empty graph rather than null, so they can use the result
  // unchecked and simply find no nodes.
  if (!schema_relations) return std::make_shared<const SchemaNetworkGraph>();
  return memo.get(schema_relations, "schema_network_graph", create_schema_network_graph);
}

// One expression of the patterns, each in its own group, matched at the start
// of a name.
std::shared_ptr<const Regex> exclusion_expression(const std::vector<std::string>& patterns) {
  std::string combined;
  // The patterns "A" and "B" become "(A)|(B)"; the groups keep an alternation inside one pattern
  // from running into the next.
  for (std::size_t i = 0; i < patterns.size(); ++i) combined += (i ? "|(" : "(") + patterns[i] + ")";
  static const RelationsPathOptions defaults;
  if (patterns == defaults.patterns_to_exclude_paths_with_matching_entity_types) {
    // A function static is initialised once, with the first combined text that gets here. That
    // holds for later calls because this branch is entered only when the patterns equal the
    // defaults, so the text is the same each time.
    static const auto compiled = std::make_shared<const Regex>(combined);
    return compiled;
  }
  return std::make_shared<const Regex>(combined);
}

}  // namespace

std::optional<std::size_t> SchemaNetworkGraph::node_position(std::string_view name) const {
  // A linear scan by name; the builder gives each name one node, so the first match is the only
  // one.
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] == name) return i;
  return std::nullopt;
}

bool SchemaNetworkGraph::has_edge(std::string_view a, std::string_view b) const {
  const auto pa = node_position(a);
  const auto pb = node_position(b);
  // A name that is not in the graph has no edges, so it gives false and no error.
  if (!pa || !pb) return false;
  return std::find(adjacency[*pa].begin(), adjacency[*pa].end(), *pb) != adjacency[*pa].end();
}

bool related_directly(const TableRef& schema_relations, std::string_view a, std::string_view b) {
  // A null table gives the empty graph, and therefore false.
  const std::shared_ptr<const SchemaNetworkGraph> graph = schema_graph_of(schema_relations);
  return graph->has_edge(a, b) || graph->has_edge(b, a);
}

SchemaNetworkGraph create_schema_network_graph(const Frame& schema_relations) {
  const std::vector<Value>& subjects = schema_relations.column(kSubjectName);
  const std::vector<Value>& objects = schema_relations.column(kObjectName);
  // The cardinality column is optional. Without it every row reads as an empty text: the edges are
  // still made, but no node gets a parent, so climbing references leads nowhere.
  const std::vector<std::string> cardinality = schema_relations.has_column(kCardinality)
                                                   ? column_texts(schema_relations, kCardinality)
                                                   : std::vector<std::string>(subjects.size());
  GraphBuilder builder;
  for (std::size_t row = 0; row < subjects.size(); ++row) {
    // A row without a subject is skipped whole. A row with a subject but no object still registers
    // the subject as a node, so the name is known to the graph even if nothing joins it.
    if (is_missing(subjects[row])) continue;
    const std::size_t subject = builder.node(text_of(subjects[row]));
    if (is_missing(objects[row])) continue;
    const std::size_t object = builder.node(text_of(objects[row]));
    builder.edge(object, subject);
    // A self-reference keeps its edge but is never recorded as a parent.
    if (subject == object) continue;
    // Both spellings of a reference end in the same parent entry: ORDERS "*1" CUSTOMERS and
    // CUSTOMERS "1*" ORDERS each make CUSTOMERS a parent of ORDERS. Any other cardinality leaves
    // only the undirected edge.
    if (cardinality[row] == kManyToOne) builder.parent(subject, object);
    if (cardinality[row] == kOneToMany) builder.parent(object, subject);
  }
  return builder.take();
}

std::vector<std::vector<std::string>> all_shortest_paths(const SchemaNetworkGraph& graph, std::string_view source,
                                                         std::string_view target) {
  // Measures distances from both ends, then walks only the nodes whose two distances add up to the
  // whole length. An unknown name gives no paths; equal source and target give one path holding
  // that single name.
  const auto from = graph.node_position(source);
  const auto to = graph.node_position(target);
  if (!from || !to) return {};
  const std::vector<std::size_t> from_source = distances_from(graph, *from);
  // Has to come before the walk, which takes this distance as the path length.
  if (from_source[*to] == kUnreached) return {};
  const std::vector<std::size_t> to_target = distances_from(graph, *to);
  std::vector<std::size_t> path{*from};
  std::vector<std::vector<std::size_t>> found;
  collect_paths(graph, from_source, to_target, from_source[*to], path, found);
  // Paths with fewer shared-parent joins come first, which matters to a caller that takes the
  // front one. The sort is stable, so paths with equal counts stay in the order the relation rows
  // gave them.
  std::stable_sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
    return shared_parent_count(graph, a) < shared_parent_count(graph, b);
  });
  return node_names(graph, found);
}

namespace {

// Walks up the references from the path's last node, one level per call,
// keeping the paths that reach the target at `levels_left` == 0.
void climb_references(const SchemaNetworkGraph& graph, std::size_t target, std::size_t levels_left,
                      std::vector<std::size_t>& path, std::vector<std::vector<std::size_t>>& out) {
  // The target is tested before the levels, so a path that reaches it on the last allowed step is
  // kept.
  if (path.back() == target) {
    out.push_back(path);
    return;
  }
  if (levels_left == 0) return;
  for (std::size_t parent : graph.parents[path.back()]) {
    // References may form a cycle; a node already on the path is not entered again.
    if (std::find(path.begin(), path.end(), parent) != path.end()) continue;
    path.push_back(parent);
    climb_references(graph, target, levels_left - 1, path, out);
    path.pop_back();
  }
}

}  // namespace

std::vector<std::vector<std::string>> shortest_reference_paths(const SchemaNetworkGraph& graph,
                                                               std::string_view source, std::string_view target,
                                                               std::size_t most_entity_types) {
  const auto from = graph.node_position(source);
  const auto to = graph.node_position(target);
  // The limit counts entity types, not references: 3 allows the source and two steps up, and 0
  // allows nothing, not even the source itself.
  if (!from || !to || most_entity_types == 0) return {};
  std::vector<std::vector<std::size_t>> found;
  // Deepening one level at a time: the first depth that reaches the target
  // holds every shortest path.
  for (std::size_t levels = 0; levels < most_entity_types && found.empty(); ++levels) {
    std::vector<std::size_t> path{*from};
    climb_references(graph, *to, levels, path, found);
    // A path of n references holds n + 1 names. Only paths of exactly this depth are kept; a
    // shorter one would have ended the loop at an earlier depth.
    std::erase_if(found, [&](const auto& p) { return p.size() != levels + 1; });
  }
  return node_names(graph, found);
}

namespace {

// How many references run from `child` to `parent`: the many-to-one rows
// read from the child, or the one-to-many rows read from the parent when the
// table names them only so (a table may name each reference from both ends).
std::size_t references_between(const Frame& relations, const std::string& child, const std::string& parent) {
  // Without cardinalities the references cannot be told apart, so the pair counts as one.
  if (!relations.has_column(kCardinality)) return 1;
  const std::vector<std::string> subjects = column_texts(relations, kSubjectName);
  const std::vector<std::string> objects = column_texts(relations, kObjectName);
  const std::vector<std::string> cardinality = column_texts(relations, kCardinality);
  std::size_t from_child = 0, from_parent = 0;
  for (std::size_t row = 0; row < subjects.size(); ++row) {
    if (subjects[row] == child && objects[row] == parent && cardinality[row] == kManyToOne) ++from_child;
    if (subjects[row] == parent && objects[row] == child && cardinality[row] == kOneToMany) ++from_parent;
  }
  // The larger count is taken, not the sum: two references named from both ends fill four rows but
  // are still two.
  return std::max(from_child, from_parent);
}

}  // namespace

std::vector<std::vector<std::string>> shortest_reference_paths_in_schema(const TableRef& schema_relations,
                                                                         std::string_view source,
                                                                         std::string_view target,
                                                                         std::size_t most_entity_types) {
  // The table itself is read below, so the empty graph given for a null table would not be enough
  // here.
  if (!schema_relations) return {};
  std::vector<std::vector<std::string>> out;
  for (std::vector<std::string>& path :
       shortest_reference_paths(*schema_graph_of(schema_relations), source, target, most_entity_types)) {
    // Two references between the same pair (a billing and a shipping city)
    // are two ways to climb: the path is given once for each.
    std::size_t ways = 1;
    // The ways multiply along the path: two references on the first step and three on the second
    // give six. The floor of 1 keeps a pair without a counted row from bringing the product to
    // zero.
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
      ways *= std::max<std::size_t>(1, references_between(*schema_relations, path[i], path[i + 1]));
    // Adds ways - 1 copies, then moves the original in, so the equal paths stand next to each
    // other. The move must come last, as it empties the path.
    for (std::size_t k = 1; k < ways; ++k) out.push_back(path);
    out.push_back(std::move(path));
  }
  return out;
}

std::vector<std::string> link_table_path(const TableRef& schema_relations, std::string_view source,
                                         std::string_view target) {
  // Gives the two ends with the one link table between them, or nothing when the choice is not
  // clear. Callers can read any non-empty result as exactly three names.
  if (is_blank(source) || is_blank(target) || source == target) return {};
  const std::shared_ptr<const SchemaNetworkGraph> graph = schema_graph_of(schema_relations);
  const std::vector<std::vector<std::string>> paths = all_shortest_paths(*graph, source, target);
  // A second shortest path would make the link ambiguous, and three names mean exactly one table
  // in between.
  if (paths.size() != 1 || paths.front().size() != 3) return {};
  const auto from = graph->node_position(paths.front()[0]);
  const auto link = graph->node_position(paths.front()[1]);
  const auto to = graph->node_position(paths.front()[2]);
  // The link must refer to both ends, as ENROLMENTS does to STUDENTS and COURSES. The reverse, two
  // tables that refer to the one between them, only shares a parent and is refused.
  if (!from || !link || !to || !is_parent(*graph, *link, *from) || !is_parent(*graph, *link, *to)) return {};
  return paths.front();
}

schema_relation_class relation_of(const BothWaysRelation& found) {
  // The labels repeat the names, as no separate label is read here; the variable names are the
  // upper-case names.
  return {.schema_relation_subject_name = found.schema_relation_subject_name,
          .schema_relation_subject_var_name = detail::upper(found.schema_relation_subject_name),
          .schema_relation_subject_label = found.schema_relation_subject_name,
          .schema_relation_name = found.schema_relation_name,
          .schema_relation_label = found.schema_relation_name,
          .schema_relation_object_name = found.schema_relation_object_name,
          .schema_relation_object_var_name = detail::upper(found.schema_relation_object_name),
          .schema_relation_object_label = found.schema_relation_object_name};
}

namespace {

// The verbs' lemmas of the sub-sentence, lower case.
std::vector<std::string> verb_lemmas(const svo_reader::SVO_sub_sentence_class* sub) {
  std::vector<std::string> out;
  // No sub-sentence or no verbs gives an empty list, which switches off the choice by doer.
  if (!sub || !sub->verb_tokens) return out;
  for (const langpipe::Token& t : *sub->verb_tokens)
    if (!t.lemma_().empty()) out.push_back(detail::lower(t.lemma_()));
  return out;
}

// Whether a table between the path's ends holds a reference named as the
// one who does a verb of the ask ("lender_id" of "lent").
bool passes_a_doer_of(const Frame& relations, const std::vector<std::string>& path,
                      const std::vector<std::string>& lemmas) {
  // Fewer than three names leave no table between the ends, and the iterator range below relies on
  // this test.
  if (path.size() < 3 || lemmas.empty() || !relations.has_column("SUBJECT_ENTITY_TYPE_COLUMNS") ||
      !relations.has_column("OBJECT_ENTITY_TYPE_COLUMNS"))
    return false;
  const std::vector<std::string> subjects = column_texts(relations, kSubjectName);
  for (std::size_t row = 0; row < subjects.size(); ++row) {
    // Only inner names are searched, so the end of the search is the last element and reaching it
    // means "not found". Rows count only where the inner table stands as the subject.
    if (std::find(path.begin() + 1, path.end() - 1, subjects[row]) == path.end() - 1) continue;
    for (const std::string& column :
         schema_loader::list_cell_items(relations.at(row, "SUBJECT_ENTITY_TYPE_COLUMNS")))
      for (const std::string& lemma : lemmas)
        if (column_names_the_doer(column, lemma)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> determine_both_ways_relations_path_in_schema_using_graph(
    std::string_view schema_subject_name, std::string_view /*verb_name*/,
    const svo_reader::SVO_sub_sentence_class* SVO_sub_sentence, std::string_view schema_object_name,
    const TableRef& schema_relations, const AttributeTable& /*schema_entity_attributes*/,
    const RelationsPathOptions& options) {
  // Returns before anything is logged when either name was not determined.
  if (is_blank(schema_subject_name) || is_blank(schema_object_name)) return {};
  const std::string subject(schema_subject_name);
  const std::string object(schema_object_name);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, std::string(94, '_'));
  hostkit::pn_log(1, {"determine_both_ways_relations_path_in_schema_using_graph from:", subject, "to", object});

  const std::shared_ptr<const SchemaNetworkGraph> graph = schema_graph_of(schema_relations);
  hostkit::pn_log(1, "");
  std::vector<std::vector<std::string>> paths;
  // Both names are checked first so that the log can tell an unknown entity type from two known
  // ones that nothing joins.
  if (!graph->node_position(subject) || !graph->node_position(object)) {
    hostkit::pn_log(1, {"NO paths were found for:", "from:", subject, "to", object});
    hostkit::pn_log(1, "Either " + subject + " or " + object + " is not an entity type of the schema graph");
  } else {
    paths = all_shortest_paths(*graph, subject, object);
    if (paths.empty()) {
      hostkit::pn_log(1, {"NO paths were found for:", "from:", subject, "to", object});
      hostkit::pn_log(1, "No path joins " + subject + " to " + object + " in the schema graph");
    } else {
      hostkit::pn_log(1, {"paths_among_entity_types:", "from:", subject, "to", object, paths_repr(paths)});
    }
  }

  std::vector<std::vector<std::string>> considered;
  // Despite its name, the limit is compared with the number of entity types: a limit of 3 admits
  // two joins. The paths are moved out, so they must not be read after this loop.
  for (auto& path : paths)
    if (path.size() <= options.maximum_path_distance) considered.push_back(std::move(path));
  hostkit::pn_log(1, "");
  if (!considered.empty())
    hostkit::pn_log(1, {"considered_paths_among_entity_types:", "from", subject, "to", object, ":",
                        paths_repr(considered)});
  else
    hostkit::pn_log(1, {"NO paths were considered for:", "from", subject, "to", object});

  std::vector<std::string> selected;
  if (!considered.empty()) {
    const std::shared_ptr<const Regex> exclusion =
        exclusion_expression(options.patterns_to_exclude_paths_with_matching_entity_types);
    std::vector<std::vector<std::string>> usable;
    // One matching name drops the whole path, and the two ends are tested as well as the tables
    // between them. The order of the remaining paths is kept, which the fallback below depends on.
    for (auto& path : considered)
      if (std::none_of(path.begin(), path.end(),
                       [&](const std::string& name) { return exclusion->match(name).has_value(); }))
        usable.push_back(std::move(path));
    // "the gardeners who lent a seed", related to the seeds through their
    // crops and through the loans: the way through the table that names
    // the lender.
    const std::vector<std::string> lemmas = verb_lemmas(SVO_sub_sentence);
    std::vector<std::vector<std::string>> by_doer;
    // With a single usable path there is nothing to choose between. The table is tested because it
    // is dereferenced in the loop; matches are copied so that usable stays whole for the fallback.
    if (usable.size() > 1 && schema_relations)
      for (const auto& path : usable)
        if (passes_a_doer_of(*schema_relations, path, lemmas)) by_doer.push_back(path);
    // The verb decides only when it points to exactly one path. With none or several, the first
    // usable path is taken, the one with the fewest shared-parent joins.
    if (by_doer.size() == 1) selected = by_doer.front();
    else if (!usable.empty()) selected = std::move(usable.front());
  }
  hostkit::pn_log(1, "");
  if (!selected.empty())
    hostkit::pn_log(1, {"selected_path_among_entity_types:", "from", subject, "to", object, ":", texts_repr(selected)});
  else
    hostkit::pn_log(1, {"NO paths were selected for:", "from", subject, "to", object});
  hostkit::pn_log(1, "");
  // Logs one line per join, so three names give two lines. Comparing i + 1 keeps an empty
  // selection from entering the loop.
  for (std::size_t i = 0; i + 1 < selected.size(); ++i)
    hostkit::pn_log(1, {"Found possible relation from:", selected[i], "to", selected[i + 1]});
  return selected;
}

}  // namespace zembrota::sro_query_builder
