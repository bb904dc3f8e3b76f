/*
 * Builds the card-back HTML in two stages: it first gathers rows from the sentence's schemas, then
 * draws them. show_knowledge_graph walks the schemas once each for entity types, relations and
 * attributes, filling three column-wise tables that are added in turn to one shared graph. The
 * edge labels those additions return are collected and filtered before the chart takes them. The
 * optional query block, section header, chart and footer are then appended in page order. A schema
 * without one of its element lists throws while rows are gathered, before any output is made.
 */
#include "modules/nlp/answering/action_executor/knowledge_graph.h"

#include <algorithm>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/cause_effect/chart.h"
#include "modules/nlp/platform/result_views/cause_effect/graph.h"

namespace zembrota::action_executor {
namespace {

namespace rv = result_views;
namespace sqb = sro_query_builder;
using hostkit::_;

// Fixed, so that a sentence's card back reads the same on every page.
constexpr std::uint64_t kProgressSeed = 2718;

const char* const kRule = R"(<hr style="border:0;border-top:1px solid var(--pn-border-color, #d9d9d9);margin:12px 0;">)";
// This fragment and kQueryPre balance only together: this one opens the outer and the title div,
// kQueryPre closes the title and opens the pre, and query_block closes the pre and the outer div.
const char* const kQueryBlockOpen =
    R"(<div style="margin:8px 0;"><div style="font-weight:600;margin-bottom:6px;">)";
const char* const kQueryPre =
    R"(</div><pre style="white-space:pre-wrap;overflow-wrap:anywhere;background:var(--pn-bg-tertiary, WhiteSmoke);border:1px solid var(--pn-border-color, #e8e8e8);border-radius:6px;padding:8px 10px;margin:0;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:12px;line-height:1.45;">)";

// One node table: node, related_node, dc_title, color, url[, edge_label].
struct NodeRows {
  // Parallel columns: index i in each vector belongs to the same row. add() fills the first five;
  // when with_edge_labels is set, the caller must push exactly one edge_label for each add(), or
  // the columns differ in length.
  std::vector<hostkit::Value> node, related, title, color, url, edge_label;
  bool with_edge_labels = false;

  void add(const std::string& n, const std::string& r, const std::string& t, const char* c, const std::string& u) {
    node.emplace_back(n);
    related.emplace_back(r);
    title.emplace_back(t);
    color.emplace_back(c);
    url.emplace_back(u);
  }
  std::size_t size() const { return node.size(); }
  rv::CauseEffectNodeTable table() const {
    // The columns are copied, so the rows and size() stay valid after a table has been made.
    std::vector<std::pair<std::string, std::vector<hostkit::Value>>> columns = {
        {"node", node}, {"related_node", related}, {"dc_title", title}, {"color", color}, {"url", url}};
    if (with_edge_labels) columns.emplace_back("edge_label", edge_label);
    return {.frame = Frame::from_columns(std::move(columns))};
  }
};

// Only an absent list throws; an empty one passes and simply adds no rows. The reference points
// into the schema, which must outlive its use.
const sqb::ElementList& required(const std::optional<sqb::ElementList>& list, const char* field) {
  if (!list) throw std::invalid_argument(std::string("the sentence schema has no ") + field);
  return *list;
}

template <class F>
void each_element(const sqb::ElementList& lists, F&& f) {
  // Flattens one level only: [[a, b], c] calls f with a, b and c, while a list nested deeper
  // reaches f as a single element.
  for (const auto& inner : lists) {
    if (const auto* items = inner.items()) {
      for (const auto& e : *items) f(e);
    } else {
      f(inner);
    }
  }
}

std::string link_of(const hostkit::View& self, const hostkit::Record& entity, const std::string& type_name) {
  // Entity-type records would offer their page address; none exist here.
  (void)obtain_entity_type(self, entity, type_name);
  return {};
}

// A schema element as the card's reader knows it: by its label in the
// sentence's language, its schema name only when it has none.
std::string shown_label(const std::string& label, const std::string& name) { return label.empty() ? name : label; }

std::string query_block(const std::string& query) {
  // The query is escaped because characters such as < in a condition would otherwise be read as
  // markup inside the pre.
  return std::string(kRule) + kQueryBlockOpen + _("database query:") + kQueryPre + compat::html_escape(query) +
         "</pre></div>" + kRule;
}

}  // namespace

std::optional<hostkit::Record> obtain_entity_type(const hostkit::View&, const hostkit::Record&, const std::string&) {
  return std::nullopt;
}

std::string show_knowledge_graph(const hostkit::View& self, const hostkit::Record& entity,
                                 const std::vector<sqb::SRO_sentence_schema_class>& schemas,
                                 const std::string& sentence_text, const KnowledgeGraphOptions& options) {
  std::string plot_view_content;
  // This comes before the element lists are read, so a disabled graph returns the empty text even
  // when a schema lacks a list.
  if (!options.execute_pn_commands || schemas.empty()) return plot_view_content;
  rv::CauseEffectGraph graph;
  NodeRows entity_types, relations, attributes;
  relations.with_edge_labels = true;
  for (const auto& s : schemas)
    for (const auto* list : {&required(s.sentence_schema_subjects, "sentence_schema_subjects"),
                             &required(s.sentence_schema_objects, "sentence_schema_objects")})
      each_element(*list, [&](const sqb::Element& e) {
        // Elements of another kind are skipped. An entity type names itself as its related node,
        // whereas relation and attribute rows name the entity type they hang on. Repeats are not
        // removed here: a type that is both subject and object gives two rows.
        if (const auto* t = e.entity_type())
          entity_types.add(t->schema_entity_type_name, t->schema_entity_type_name,
                           shown_label(t->schema_entity_type_label, t->schema_entity_type_name), "blue",
                           link_of(self, entity, t->schema_entity_type_name));
      });
  for (const auto& s : schemas)
    each_element(required(s.sentence_schema_relations, "sentence_schema_relations"), [&](const sqb::Element& e) {
      if (const auto* r = e.relation()) {
        const std::string object = shown_label(r->schema_relation_object_label, r->schema_relation_object_name);
        relations.add(r->schema_relation_object_name, r->schema_relation_subject_name, object, "cyan",
                      link_of(self, entity, r->schema_relation_object_name));
        // A relation named only after the entity type it leads to reads as
        // that entity type's label.
        const bool named_by_its_object = r->schema_relation_label.empty() ||
                                         r->schema_relation_label == r->schema_relation_name ||
                                         r->schema_relation_label == r->schema_relation_object_name;
        // With object name "guide" and label "Guide", a relation labelled "guide" gets the edge
        // text "Guide", while one named "led_by" and labelled "leads" keeps "leads". The push
        // stays beside relations.add so that both run once per relation.
        relations.edge_label.emplace_back(named_by_its_object ? object
                                                              : shown_label(r->schema_relation_label, r->schema_relation_name));
      }
    });
  for (const auto& s : schemas)
    each_element(required(s.sentence_schema_attributes, "sentence_schema_attributes"), [&](const sqb::Element& e) {
      if (const auto* a = e.attribute())
        attributes.add(a->schema_attribute_name, a->schema_attribute_subject_name,
                       shown_label(a->schema_attribute_label, a->schema_attribute_name), "yellow", "");
    });
  // Counts rows, not distinct nodes: 2 entity types, 3 relations and 5 attributes give 5. All
  // three tables have to be complete by now, since every addition below receives this same number.
  const auto larger = static_cast<std::int64_t>(std::max({entity_types.size(), relations.size(), attributes.size()}));
  // Has to run before the first nodes are added, because their default progress depends on it.
  rv::seed_cause_effect_progress(kProgressSeed);
  rv::EdgeLabels edge_labels;
  const rv::CauseEffectLevelOptions left_to_right{.orientation = "left to right"};
  // Entity types and relation objects share level 1, and attributes follow on level 2. All three
  // tables go into the same graph, which the chart draws afterwards.
  for (const auto& [rows, level] : {std::pair<const NodeRows*, int>{&entity_types, 1}, {&relations, 1}, {&attributes, 2}}) {
    auto [g, labels] = rv::add_nodes_to_cause_effect_elements(rows->table(), graph, 2, level, larger, left_to_right);
    edge_labels.insert(edge_labels.end(), labels.begin(), labels.end());
  }
  // A relation whose subject no schema names makes a node without a place,
  // which the chart leaves out with its links; its label has nowhere to go.
  std::erase_if(edge_labels, [](const rv::EdgeLabel& l) {
    // The null tests come first because the position tests dereference both ends of the label.
    return !l.cause || !l.node || !l.cause->position_xy || !l.node->position_xy;
  });
  // Without render_plot, the header and footer get this empty view in place of the caller's. It is
  // a named local because view is a reference that is used until the footer call.
  const hostkit::View no_view;
  const hostkit::View& view = options.render_plot ? self : no_view;
  // The query block is only added to the returned text; unlike the header, chart and footer, it is
  // given no view to write through.
  if (options.database_query_text && !options.database_query_text->empty())
    plot_view_content += query_block(*options.database_query_text);
  plot_view_content += rv::render_results_details_header(
      view, {.details_bar_text = compat::html_escape(_("Show/Hide knowledge graph")),
             .shown_by_default = true,
             .background_color = "var(--pn-bg-tertiary, WhiteSmoke)",
             .render_delimiter_line = false});
  // The chart takes the caller's view in both cases and is told through render_plot whether to
  // draw there. The edge labels are moved, so they must not be used after this call.
  plot_view_content += rv::plot_cause_effect_chart(self, entity, graph,
                                                   {.edge_labels = std::move(edge_labels),
                                                    .node_marker_symbol = "circle",
                                                    .plot_title = _("Knowledge Graph of: ") + sentence_text,
                                                    .colorbar_label = _("Labels"),
                                                    .render_plot = options.render_plot});
  // Closes the section opened by the header, so it needs the same view and must come after the
  // chart.
  plot_view_content += rv::render_results_details_footer(view, {.render_delimiter_line = false});
  return plot_view_content;
}

}  // namespace zembrota::action_executor
