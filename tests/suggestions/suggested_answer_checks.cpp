/*
 * Judges whether the SQL statements answering a suggestion do what its sentence asks, and puts the
 * first fault found into words. The suggestion's labels are resolved once to tables and columns of
 * the schema; then each statement is read into a StatementShape and passed through checks of its
 * grouping, summaries, selection, ordering and row limit. A check returns an empty string when it
 * finds nothing, and so does the whole. Both sides write columns as lower-case table.column, which
 * is what lets their sets be compared.
 */
#include "suggestions/suggested_answer_checks.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"
#include "suggestions/statement_shape.h"

namespace suggestiontest {
namespace {

namespace col = zembrota::schema_loader::col;
using zembrota::schema_loader::DataSchema;

std::string lower_text(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A label as written or as a column's name ("Order Status", "order_status"):
// lower case, every run of other characters than letters and digits one space.
std::string label_key(const std::string& label) {
  // "OrderLine" becomes "order line" and "order_status" becomes "order status". A capital starts a
  // new word only after a lower-case letter, so "HTTPCode" stays one word.
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const auto c = static_cast<unsigned char>(label[i]);
    // A class name's words ("OrderLine") are words too.
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(label[i - 1]))) out += ' ';
    // In UTF-8 text, bytes from 0x80 up belong to multi-byte characters; keeping them stops a
    // label in another script from being reduced to nothing.
    if (std::isalnum(c) || c >= 0x80)
      out += static_cast<char>(std::tolower(c));
    else if (!out.empty() && out.back() != ' ')
      out += ' ';
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// An empty set reads as "nothing", so that a message such as "groups by nothing" is still a
// sentence.
std::string listed(const std::set<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return out.empty() ? "nothing" : out;
}

// The labels of a suggestion mapped to the columns of the schema it was
// answered on: an entity type's label to its table, a field label to the
// columns of the named entity types that carry that label.
class LabelColumns {
 public:
  LabelColumns(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion, const DataSchema& schema,
               const std::string& locale) {
    std::vector<std::string> entity_labels = {suggestion.model_label};
    entity_labels.insert(entity_labels.end(), suggestion.related_labels.begin(), suggestion.related_labels.end());
    const auto& types = schema.entity_types;
    // This pass must come first: the attribute pass below finds its tables in table_of_type_,
    // which holds only the entity types the suggestion names.
    for (std::size_t row = 0; row < types.rows(); ++row) {
      std::set<std::string> keys;
      for (const char* column : {col::ENTITY_TYPE_NAME_LOCALE, col::ENTITY_TYPE_NAME, col::ENTITY_TYPE_DB_NAME}) {
        const std::string label = label_key(types.at(row, column).to_text());
        keys.insert(label);
        // A sentence may use a label in its plural, so both forms are accepted for each of the
        // three names.
        keys.insert(zembrota::ask_suggester::_pluralize_model_label(label, locale));
      }
      for (const auto& named : entity_labels)
        if (keys.count(label_key(named))) {
          const std::string name = types.at(row, col::ENTITY_TYPE_NAME).to_text();
          const std::string table = lower_text(types.at(row, col::ENTITY_TYPE_DB_NAME).to_text());
          tables_of_label_[label_key(named)].insert(table);
          table_of_type_[name] = table;
        }
    }
    const auto& attributes = schema.entity_attributes;
    for (std::size_t row = 0; row < attributes.rows(); ++row) {
      const auto table = table_of_type_.find(attributes.at(row, col::ENTITY_TYPE_NAME).to_text());
      // An attribute of a type the sentence does not name is left out, so a column with the same
      // label elsewhere cannot satisfy a check.
      if (table == table_of_type_.end()) continue;
      const std::string label = label_key(attributes.at(row, col::ENTITY_ATTR_NAME_LOCALE).to_text());
      // One label may belong to several of the named types, hence a set of columns.
      columns_of_label_[label].insert(table->second + "." +
                                      lower_text(attributes.at(row, col::ENTITY_ATTR_DB_NAME).to_text()));
    }
  }

  // The tables of an entity type's label (empty when the schema has none).
  const std::set<std::string>& tables(const std::string& label) const { return found(tables_of_label_, label); }
  // The columns of a field label (empty when no named entity type has it).
  const std::set<std::string>& columns(const std::string& label) const { return found(columns_of_label_, label); }

 private:
  static const std::set<std::string>& found(const std::map<std::string, std::set<std::string>>& map,
                                            const std::string& label) {
    // Static because a reference to it is returned; the references into the maps last as long as
    // the LabelColumns object.
    static const std::set<std::string> none;
    const auto at = map.find(label_key(label));
    return at == map.end() ? none : at->second;
  }

  // Keyed by the entity type's name exactly as the schema writes it, which is how attribute rows
  // are matched to it.
  std::map<std::string, std::string> table_of_type_;
  std::map<std::string, std::set<std::string>> tables_of_label_, columns_of_label_;
};

bool intersects(const std::set<std::string>& a, const std::set<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& item) { return b.count(item) > 0; });
}

bool selects_any(const StatementShape& shape, const std::set<std::string>& columns) {
  return std::any_of(shape.selected.begin(), shape.selected.end(),
                     [&](const SelectedItem& item) { return intersects(item.columns, columns); });
}

// The table is the part before the dot. An item that reads no column, such as COUNT(*), does not
// count for any table.
bool selects_table(const StatementShape& shape, const std::set<std::string>& tables) {
  for (const auto& item : shape.selected)
    for (const auto& column : item.columns)
      if (tables.count(column.substr(0, column.find('.')))) return true;
  return false;
}

// The grouping: exactly the columns of the labels after the grouping word,
// and none when the sentence has asked for none yet.
std::string grouping_fault(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion, bool group_asked,
                           const StatementShape& shape, const LabelColumns& labels) {
  if (!group_asked)
    return shape.grouped_by.empty() ? "" : "groups by " + listed(shape.grouped_by) + ", which the sentence does not ask";
  // Checked both ways: each label must have at least one of its columns grouped, and every grouped
  // column must belong to some label. If "Status" covers orders.status and shipments.status,
  // grouping by orders.status alone passes, while adding orders.id is a fault.
  std::set<std::string> named;
  for (const auto& label : suggestion.categorical_labels) {
    const auto& columns = labels.columns(label);
    if (columns.empty()) return "the grouping label '" + label + "' names no attribute of the schema";
    if (!intersects(columns, shape.grouped_by))
      return "does not group by '" + label + "' (" + listed(columns) + "); groups by " + listed(shape.grouped_by);
    named.insert(columns.begin(), columns.end());
  }
  for (const auto& column : shape.grouped_by)
    if (!named.count(column)) return "groups by " + column + ", which no grouping label names";
  return "";
}

// Summary functions: only over what the grouping leaves ungrouped, and every
// ungrouped column summarised.
std::string summary_fault(const StatementShape& shape) {
  if (shape.grouped_by.empty()) {
    for (const auto& item : shape.selected)
      if (item.aggregated) return "a summary the sentence does not ask for: " + item.text;
    return shape.aggregates_outside_selection ? "a summary the sentence does not ask for, outside the selected columns"
                                              : "";
  }
  // Grouped by orders.status, with o for orders, SUM(o.total) passes, a bare o.total is a fault,
  // and so is COUNT(o.status). A constant reads no column and passes.
  for (const auto& item : shape.selected) {
    if (item.aggregated && intersects(item.columns, shape.grouped_by))
      return "a summary of a grouping column: " + item.text;
    if (!item.aggregated)
      for (const auto& column : item.columns)
        if (!shape.grouped_by.count(column)) return "selects " + column + " neither grouped nor summarised";
  }
  return "";
}

std::string selection_fault(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion,
                            const StatementShape& shape, const LabelColumns& labels) {
  // Entities come first: each needs at least one column selected from a table of its label. A
  // label unknown to the schema is reported as a fault of its own, since its empty set could never
  // match.
  std::vector<std::string> entity_labels = {suggestion.model_label};
  entity_labels.insert(entity_labels.end(), suggestion.related_labels.begin(), suggestion.related_labels.end());
  for (const auto& label : entity_labels) {
    const auto& tables = labels.tables(label);
    if (tables.empty()) return "the label '" + label + "' names no entity type of the schema";
    if (!selects_table(shape, tables)) return "selects no column of '" + label + "' (" + listed(tables) + ")";
  }
  std::vector<std::string> field_labels = suggestion.categorical_labels;
  field_labels.insert(field_labels.end(), suggestion.numeric_labels.begin(), suggestion.numeric_labels.end());
  for (const auto& label : field_labels) {
    const auto& columns = labels.columns(label);
    if (columns.empty()) return "the label '" + label + "' names no attribute of the schema";
    if (!selects_any(shape, columns)) return "does not select '" + label + "' (" + listed(columns) + ")";
  }
  return "";
}

// The ordering clause: each of its labels orders the rows, in the direction
// written before it. Other keys may come with them (a limit word such as
// "latest" ranks by a date of its own), so only the labels' keys are judged.
std::string ordering_fault(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion, bool order_asked,
                           const StatementShape& shape, const LabelColumns& labels) {
  if (suggestion.order_clause.empty() || !order_asked) return "";
  const char* written = suggestion.descending ? "descending" : "ascending";
  for (const auto& label : suggestion.numeric_labels) {
    const auto& columns = labels.columns(label);
    if (columns.empty()) return "the ordering label '" + label + "' names no attribute of the schema";
    // The first key that reads one of the label's columns decides the direction. Then each
    // selected item reading the label must have exactly the key's text: with SUM(o.total) shown,
    // ordering by o.total is a fault though both read the same column.
    const auto key = std::find_if(shape.ordered_by.begin(), shape.ordered_by.end(),
                                  [&](const OrderedItem& item) { return intersects(item.columns, columns); });
    if (key == shape.ordered_by.end()) return "does not order by '" + label + "' (" + listed(columns) + ")";
    if (key->descending != suggestion.descending)
      return std::string("orders by '") + label + "' " + (key->descending ? "descending" : "ascending") +
             ", the sentence asks " + written;
    // The label is ordered as it is shown: by the same summary of it.
    for (const auto& item : shape.selected)
      if (intersects(item.columns, columns) && item.text != key->text)
        return "orders by " + key->text + ", while '" + label + "' is shown as " + item.text;
  }
  return "";
}

std::string row_limit_fault(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion,
                            const StatementShape& shape) {
  // A suggested row_limit of 0 means the sentence asks for none, so any limit read from the
  // statement is a fault.
  if (suggestion.row_limit == 0)
    return shape.row_limit ? "limits the rows to " + std::to_string(*shape.row_limit) + ", which the sentence does not ask"
                           : "";
  // An unset row_limit equals no number, so a missing LIMIT falls through to the message. There
  // limit_word is dereferenced, so it must be set whenever the suggestion's row_limit is not 0.
  if (shape.row_limit == suggestion.row_limit) return "";
  return "the sentence asks for " + *suggestion.limit_word + " " + std::to_string(suggestion.row_limit) + " rows; " +
         (shape.row_limit ? "limits them to " + std::to_string(*shape.row_limit) : "no row limit");
}

}  // namespace

std::string wrong_answer(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion,
                         const std::vector<AnsweredStatement>& statements, const DataSchema& schema,
                         const std::string& locale) {
  const LabelColumns labels(suggestion, schema, locale);
  std::string text_so_far;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // The sentences add up, so a clause asked in the first statement's sentence is still asked of
    // the second.
    text_so_far += statements[i].sentence + " ";
    const bool last = i + 1 == statements.size();
    // The last statement is held to the full suggestion even if the clause is not found word for
    // word in the sentences; an earlier one only once the clause has appeared. Selection and row
    // limit are judged for every statement regardless.
    const bool group_asked =
        !suggestion.group_clause.empty() && (last || text_so_far.find(suggestion.group_clause) != std::string::npos);
    const bool order_asked =
        !suggestion.order_clause.empty() && (last || text_so_far.find(suggestion.order_clause) != std::string::npos);
    const StatementShape shape = read_statement_shape(statements[i].sql);
    // All the checks run before the loop starts, and their order here decides which fault is
    // reported. A prefix such as "statement 2: " appears only when there are several statements.
    for (const std::string& fault :
         {grouping_fault(suggestion, group_asked, shape, labels), summary_fault(shape),
          selection_fault(suggestion, shape, labels), ordering_fault(suggestion, order_asked, shape, labels),
          row_limit_fault(suggestion, shape)})
      if (!fault.empty()) return (statements.size() > 1 ? "statement " + std::to_string(i + 1) + ": " : "") + fault;
  }
  return "";
}

}  // namespace suggestiontest
