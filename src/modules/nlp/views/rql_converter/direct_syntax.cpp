// The direct-syntax conversion of one RQL statement into SQL: the frame of a
// level (variable scopes, sub-clauses, sections, variable map), the select
// list, grouping, ordering, the row limit and the RETURNING tail.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/conversion_detail.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

using data_substrate::pn_is_a_variable_name;

// Matches both spellings exactly, lower case included; write_from_and_where tests for the same two
// words, so a new spelling has to be added in both places.
bool is_type_atom(const WhereTriplet& triplet) {
  return triplet.Relation_or_Attribute == "is" || triplet.Relation_or_Attribute == "is_instance_of";
}

// The aggregate functions SQL is written with, upper-cased; RqlError for others.
std::string aggregate_name(std::string_view function) {
  // Upper-casing first lets count, Count and COUNT all come out as COUNT.
  const std::string upper = ascii_upper(function);
  // The name goes into the SQL unquoted, so nothing but these five fixed spellings may leave this
  // function.
  for (const char* known : {"COUNT", "SUM", "AVG", "MIN", "MAX"})
    if (upper == known) return upper;
  throw RqlError("Unknown aggregate function \"" + std::string(function) + "\": use COUNT, SUM, AVG, MIN or MAX");
}

// An empty function stands for no aggregate and gives inner back unchanged, so callers need no
// branch of their own; SUM with X gives SUM(X).
std::string wrapped(const std::string& function, const std::string& inner) {
  return function.empty() ? inner : function + "(" + inner + ")";
}

// The items of a select list, GROUPBY or ORDERBY clause: its words after the
// keyword, cut at commas.
std::vector<std::vector<std::string>> clause_items(const std::string& clause_text) {
  std::vector<std::string> words = rql_words(clause_text);
  std::vector<std::vector<std::string>> items(1);
  // Word 0 is the section's own keyword, which the section text still carries. ORDERBY X DESC, Y
  // gives the two items {X, DESC} and {Y}.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == ",")
      items.emplace_back();
    else
      items.back().push_back(words[i]);
  }
  // A doubled or trailing comma, or a keyword with nothing after it, leaves empty items. Dropping
  // them is what lets write_grouping_and_ordering call back() on an item without a check.
  std::erase_if(items, [](const auto& item) { return item.empty(); });
  return items;
}

void log_level(int recursion_level, const std::string& rql_string, const std::string& without,
               const std::string& before_sub_queries, const std::string& sub_queries, const std::string& sql,
               const std::optional<std::string>& where) {
  // Levels 1 to 3 are logged; level 0 and anything deeper than 3 stay silent.
  if (recursion_level < 1 || recursion_level > 3 || !hostkit::pn_log_enabled(1)) return;
  const std::string rule(90, '_');
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, {"Created these SQL strings in recursion_level:", std::to_string(recursion_level)});
  hostkit::pn_log(1, {"rql_string:", rql_string});
  hostkit::pn_log(1, "");
  const std::string where_text = where.value_or("");
  struct Section {
    const char* label;
    // A reference into this function's parameters or where_text, all of which outlive the loop, so
    // no long SQL string is copied.
    const std::string& text;
    bool blank_after;
  };
  for (const Section& section : {Section{"rql_string_without_sub_query_clauses:", without, true},
                                 Section{" converted_sql_string_before_sub_queries:", before_sub_queries, true},
                                 Section{"sub_query_clauses_sql_string:", sub_queries, true},
                                 Section{" converted_sql_string:", sql, false},
                                 Section{"parsed_rql WHERE:", where_text, true}}) {
    hostkit::pn_log(1, section.label);
    hostkit::pn_log(1, section.text);
    if (section.blank_after) hostkit::pn_log(1, "");
  }
  hostkit::pn_log(1, rule);
}

}  // namespace

// An empty dialect is taken from the host's engine; a caller that names one needs no engine here.
// The dialect then steers identifier quoting, date expressions, ILIKE and the RETURNING tail.
RqlConversion::RqlConversion(const schema_loader::DataSchema& schema, std::string locale, std::string dialect)
    : schema_(schema),
      index_(schema),
      locale_(std::move(locale)),
      dialect_(dialect.empty() ? hostkit::db::get_engine()->dialect() : std::move(dialect)) {}

std::string RqlConversion::q(std::string_view identifier) const {
  return hostkit::db::quote_identifier(identifier, dialect_);
}

// Puts the original values back in place of their masks. Error messages and log lines go through
// it so that the reader sees the query as written.
std::string RqlConversion::shown(std::string_view masked_text) const { return unmask(masked_text, masked_); }

// Masks the values before any parsing, so that a comma or keyword inside a quoted text is not read
// as syntax. The masks live in the object and are replaced on each call; shown, value_sql and
// date_sql read them, so one object converts one statement at a time.
std::pair<std::string, std::string> RqlConversion::convert_rql_into_sql_via_direct_syntax(
    std::string_view rql_string, const VariableMap* outer_scope, int recursion_level,
    bool include_returning_sql_clause) {
  masked_ = mask_rql_values(rql_string);
  marker_names_.clear();
  // A marker keeps its own name in the SQL, in the same colon form that bind() gives to generated
  // parameters, so bind() passes these names on when it picks a new one.
  for (const auto& lexeme : masked_.lexemes)
    if (lexeme.kind == RqlLexeme::Kind::Marker) marker_names_.push_back(lexeme.text);
  return convert_level(masked_.text, outer_scope, recursion_level, include_returning_sql_clause);
}

// Converts one level in a fixed order: cut out the sub-clauses, parse the remaining sections, bind
// the variables, convert the sub-queries with those bindings, then write the SQL from front to
// back. Each step reads what the ones before it left in the Level.
std::pair<std::string, std::string> RqlConversion::convert_level(const std::string& rql_string,
                                                                 const VariableMap* outer_scope, int recursion_level,
                                                                 bool include_returning_sql_clause) {
  // A level equal to the maximum is still converted; the next one throws before any work is done,
  // which bounds the recursion.
  if (recursion_level > kMaximumRecursionLevel)
    throw RqlError("The RQL nests sub-queries more than " + std::to_string(kMaximumRecursionLevel) + " levels deep");
  Level l;
  l.rql_string = rql_string;
  l.recursion_level = recursion_level;
  l.include_returning_sql_clause = include_returning_sql_clause;
  // The level starts from a copy, so what it binds itself does not show up in the enclosing
  // query's map. Without an outer scope it starts empty.
  const VariableMap start = outer_scope ? outer_scope_copy(*outer_scope) : VariableMap{};

  // Sub-clauses: found once, their words taken out of the level's text.
  std::vector<SubClause> records = identify_rql_sub_clauses(rql_string, rql_string, recursion_level);
  const detail::SubClauseSpans spans =
      detail::find_sub_clause_spans(rql_string, [this](std::string_view text) { return shown(text); });
  std::size_t existence_test = 0;
  // The sub-clauses were read twice, as records and as spans, and the two are matched by position:
  // the first EXISTS record takes the first existence test, the second takes the second.
  for (auto& record : records) {
    if (record.CLAUSE_TYPE.find("EXISTS") == std::string::npos) continue;
    if (existence_test >= spans.existence_tests.size()) break;
    // The type as the test's own words say it (a NOT right after WHERE included).
    record.CLAUSE_TYPE = spans.existence_tests[existence_test++];
  }
  // If the two readings disagree, say three records against two spans, a type could end up on the
  // wrong sub-query, so the conversion stops here.
  if (records.size() != spans.spans.size() || existence_test != spans.existence_tests.size())
    throw RqlError("The sub-queries of the RQL could not be read (each needs its parentheses): \"" +
                   shown(rql_string) + "\"");
  l.rql_string_without_sub_query_clauses = spans.text_without_sub_clauses;
  // Parsing the text without its sub-clauses keeps a WHERE or LIMIT that belongs to a sub-query
  // from being taken for this level's own.
  l.parsed_rql = data_substrate::parse_query_sections(l.rql_string_without_sub_query_clauses);
  if (l.parsed_rql.has("DELETE")) throw RqlError("DELETE is not converted: a converted query never deletes records");
  if (l.parsed_rql.has("HAVING"))
    throw RqlError("HAVING is not written by the SQL conversion (the ORM spec conversion reads it)");
  if (recursion_level > 0 && (l.parsed_rql.has("SET") || l.parsed_rql.has("INSERT")))
    throw RqlError("A sub-query of the RQL cannot write (SET or INSERT)");

  l.rql_where_svo_triplets = extract_where_SRO_triplets_from_rql(l.parsed_rql.get("WHERE"));
  // Type atoms first, so that no variable's entity type is guessed from its
  // name before the atom that states it is read.
  std::vector<WhereTriplet> typed_first = l.rql_where_svo_triplets;
  // Reorders a copy and keeps the written order within both groups: X name N, X is T becomes X is
  // T, X name N. The level's own list stays as written, and the order of the SQL conditions
  // follows that list.
  std::stable_partition(typed_first.begin(), typed_first.end(), is_type_atom);
  l.rql_variables_map_df = map_rql_variables(typed_first, l.parsed_rql, start);
  // Needs the finished variable map, and has to run before the union check below and before
  // write_from_and_where, which reads the derived tables and existence tests found here.
  l.sub_queries = extract_sql_subqueries_from_rql_clauses(records, l.rql_variables_map_df, recursion_level);

  // The statement grows by appending to one string, so the calls from here on follow the order of
  // the SQL clauses.
  write_select(l);
  write_update(l);
  write_insert(l);
  // A level made up of nothing but a union is accepted: its own head is empty but union_sql is
  // not.
  if (l.converted_sql_string.empty() && l.sub_queries.union_sql.empty())
    throw RqlError("The RQL selects and writes nothing: it needs Any, SET or INSERT (\"" + shown(rql_string) + "\")");
  write_from_and_where(l);
  l.converted_sql_string_before_sub_queries = l.converted_sql_string;
  // The union's text goes in before grouping, ordering and limit, which are therefore written
  // behind the last united query.
  l.converted_sql_string += l.sub_queries.union_sql;
  write_grouping_and_ordering(l);

  const bool writes = l.parsed_rql.has("SET") || l.inserts;
  if (l.include_returning_sql_clause && writes && !l.mutable_entity_type_variable.empty()) {
    const hostkit::Model& model = entity_model_of(l.mutable_entity_type_variable, l.rql_variables_map_df);
    const std::string key = q(detail::key_column_name(model));
    // SQLite names only the written table in RETURNING, and an INSERT has no alias.
    const bool bare = l.inserts || dialect_ == "sqlite";
    // The key stands ahead of the star, so it is the first returned column whatever the table's
    // column order.
    l.converted_sql_string += "\nRETURNING " + (bare ? key : q(l.mutable_entity_type_variable) + "." + key) + ", *";
  }
  log_level(recursion_level, shown(rql_string), shown(l.rql_string_without_sub_query_clauses),
            l.converted_sql_string_before_sub_queries, l.sub_queries.sub_query_clauses_sql_string,
            l.converted_sql_string, l.parsed_rql.get("WHERE"));
  // The first member is always empty on this road; the SQL is the second. Values bound on the way
  // are kept in parameters_, not in the returned pair.
  return {"", l.converted_sql_string};
}

// ---- the select list ---------------------------------------------------------------

namespace {

// A select item: a variable or a number, or an aggregate of a variable.
struct SelectItem {
  std::string name;
  std::string function;  // upper-cased; empty for none
};

// Exactly four words of the form COUNT ( X ) are read as an aggregate, giving the name X and the
// function COUNT. Anything else is joined into one name, which write_select then accepts or
// rejects.
SelectItem select_item(const std::vector<std::string>& words) {
  if (words.size() == 4 && words[1] == "(" && words[3] == ")") return {words[2], aggregate_name(words[0])};
  return {detail::join(words, " "), ""};
}

}  // namespace

void RqlConversion::write_select(Level& l) const {
  if (!l.parsed_rql.has("ANY")) return;
  const bool with_form = l.parsed_rql.has("WITH");
  // The variables of a WITH ... BEING sub-query are its columns; a WHERE
  // section of the query around it would bind them a second time.
  if (with_form && l.parsed_rql.has("WHERE"))
    throw RqlError("WITH ... BEING with a WHERE section of its own is not converted");
  // The names are kept on the level because write_grouping_and_ordering has to recognise them as
  // well.
  if (with_form)
    for (const auto& words : clause_items(*l.parsed_rql.at("WITH"))) l.with_variables.push_back(select_item(words).name);
  std::vector<std::string> items;
  for (const auto& words : clause_items(*l.parsed_rql.at("ANY"))) {
    const auto [name, function] = select_item(words);
    // Tested ahead of the variable check so that a name such as X? gets this message and not the
    // general one.
    if (!name.empty() && name.back() == '?')
      throw RqlError("Optional variables (\"" + name + "\") cannot be written in SQL, whose joins are inner");
    if (!pn_is_a_variable_name(name)) {
      if (!is_plain_decimal(name))
        throw RqlError("The selected item \"" + shown(name) + "\" is neither a variable nor a number");
      // A number is written into the list as it stands, with no parameter and no alias.
      items.push_back(wrapped(function, name));
      continue;
    }
    // These names are columns of the sub-query, so they are written as bare quoted names and not
    // looked up in the variable map.
    if (with_form) {
      if (std::find(l.with_variables.begin(), l.with_variables.end(), name) == l.with_variables.end())
        throw RqlError("Unknown variable \"" + name + "\": the WITH clause does not define it");
      items.push_back(wrapped(function, q(name)) + " as " + q(name) + " ");
      continue;
    }
    // The alias is the RQL variable's own name, with or without an aggregate: COUNT(X) is still
    // returned as a column named X.
    items.push_back(wrapped(function, variable_column_sql(name, l.rql_variables_map_df)) + " as " + q(name) + " ");
  }
  // Leaves the statement empty; convert_level throws afterwards if no other part has written
  // anything.
  if (items.empty()) return;
  const std::string distinct = l.parsed_rql.has("DISTINCT") ? "DISTINCT " : "";
  l.converted_sql_string += "SELECT " + distinct + detail::join(items, ", ") + "\n";
}

// ---- grouping, ordering, limit ---------------------------------------------------------

void RqlConversion::write_grouping_and_ordering(Level& l) const {
  // Follows the same split as write_select: WITH variables by name, others through the map, which
  // throws for a variable that nothing binds.
  const auto column_of = [&](const std::string& variable) {
    if (std::find(l.with_variables.begin(), l.with_variables.end(), variable) != l.with_variables.end())
      return q(variable);
    return variable_column_sql(variable, l.rql_variables_map_df);
  };
  if (l.parsed_rql.has("GROUPBY")) {
    std::vector<std::string> expressions;
    for (const auto& item : clause_items(*l.parsed_rql.at("GROUPBY"))) {
      // One variable per item; an aggregate or a column position such as GROUPBY 1 is refused.
      if (item.size() != 1 || !pn_is_a_variable_name(item[0]))
        throw RqlError("GROUPBY takes variables: \"" + shown(detail::join(item, " ")) + "\" is none");
      expressions.push_back(column_of(item[0]));
    }
    l.converted_sql_string += "\nGROUP BY " + detail::join(expressions, ", ") + "\n";
  }
  if (l.parsed_rql.has("ORDERBY")) {
    std::vector<std::string> expressions;
    // Taken by value, since a trailing direction word is removed from the item below.
    for (auto item : clause_items(*l.parsed_rql.at("ORDERBY"))) {
      std::string direction;
      const std::string last = ascii_upper(item.back());
      // The size check keeps an item that is just DESC from being stripped to nothing; it is
      // judged as a name instead. With no direction given, none is written and the database's
      // default applies.
      if (item.size() > 1 && (last == "ASC" || last == "DESC")) {
        direction = " " + last;
        item.pop_back();
      }
      const std::string written = shown(detail::join(item, " "));
      if (item.size() == 1 && pn_is_a_variable_name(item[0])) {
        expressions.push_back(column_of(item[0]) + direction);
      } else if (item.size() == 4 && item[1] == "(" && item[3] == ")" && pn_is_a_variable_name(item[2])) {
        // For example, count(X) desc becomes COUNT over X's column followed by DESC.
        expressions.push_back(wrapped(aggregate_name(item[0]), column_of(item[2])) + direction);
      } else {
        throw RqlError("ORDERBY takes variables or aggregates of one variable, with ASC or DESC: \"" + written +
                       "\" is none");
      }
    }
    l.converted_sql_string += "\nORDER BY " + detail::join(expressions, ", ") + "\n";
  }
  if (l.parsed_rql.has("LIMIT")) {
    const std::vector<std::string> words = rql_words(*l.parsed_rql.at("LIMIT"));
    // The section has to be the keyword and one word of digits, so LIMIT 10 passes while LIMIT,
    // LIMIT -1 and LIMIT 2.5 do not.
    const bool whole_number = words.size() == 2 && !words[1].empty() &&
                              std::all_of(words[1].begin(), words[1].end(), [](char c) { return c >= '0' && c <= '9'; });
    // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen. The
    // number is written as text, not bound.
    if (!whole_number || words[1].size() > 18)
      throw RqlError("LIMIT takes a whole number of rows, 0 or more: \"" +
                     shown(detail::trim(*l.parsed_rql.at("LIMIT"))) + "\"");
    l.converted_sql_string += "\nLIMIT " + words[1] + "\n";
  }
}

}  // namespace zembrota::rql_converter
