/*
 * Pulls table names out of stored SQL texts and out of connector schemas and returns them as plain
 * strings for a prompt. A regular expression finds FROM and JOIN, `SqlContext` judges from the
 * text read so far whether such a keyword can introduce a table, and `table_name_at` reads the
 * name behind it. The chat path merges the names of many queries into one sorted set; the
 * connector path builds one line per readable schema. The scanner keeps its position between
 * calls, so keywords have to reach it from left to right.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/grounding.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::ask_suggester {
namespace {

// The trailing `\s+` belongs to the match, so the end of a match is where the name starts. The
// leading `\b` keeps a word such as "datefrom" from counting as FROM.
const Regex& table_keyword() {
  static const Regex pattern(R"(\b(?:FROM|JOIN)\s+)", {.ignore_case = true});
  return pattern;
}

// The cast matters: passing a negative `char` (a byte of a non-ASCII letter) to the `<cctype>`
// functions is undefined.
bool identifier_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One name part at `at`: a plain identifier or a quoted one ("x", `x`, [x]);
// moves `at` past it. Empty when there is none.
std::string name_part(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return "";
  const char open = text[at];
  const char close = open == '"' ? '"' : open == '`' ? '`' : open == '[' ? ']' : '\0';
  if (close) {
    // An unclosed or empty quoted name yields nothing and leaves `at` where it was.
    const auto end = text.find(close, at + 1);
    if (end == std::string_view::npos || end == at + 1) return "";
    std::string part(text.substr(at + 1, end - at - 1));
    at = end + 1;
    return part;
  }
  if (!identifier_start(open)) return "";
  const std::size_t start = at;
  while (at < text.size() && identifier_char(text[at])) ++at;
  return std::string(text.substr(start, at - start));
}

// The last part of a possibly qualified name at `at` ("public.orders" -> "orders").
std::string table_name_at(std::string_view text, std::size_t at) {
  // `at` is a copy, so the caller's position stays put. The dot has to follow the part directly;
  // when nothing readable comes after it, the part read before it is kept.
  std::string name = name_part(text, at);
  while (!name.empty() && at < text.size() && text[at] == '.') {
    ++at;
    std::string next = name_part(text, at);
    if (next.empty()) break;
    name = std::move(next);
  }
  return name;
}

// Tracks, while the text is read left to right, whether a position lies in a
// string literal or inside the parentheses of a function whose FROM is no
// table reference.
class SqlContext {
 public:
  explicit SqlContext(std::string_view text) : text_(text) {}

  // Reads up to `pos`; true when a FROM/JOIN there can name a table.
  bool names_table_at(std::size_t pos) {
    // `read_` never moves back, so the whole text is read once however many keywords are tested,
    // and a `pos` smaller than an earlier one would be judged with the later state.
    for (; read_ < pos; ++read_) {
      const char c = text_[read_];
      if (in_literal_) {
        // A doubled quote inside a literal needs no case of its own: in 'it''s' the second quote
        // closes the literal and the third opens it again.
        if (c == '\'') in_literal_ = false;
      } else if (c == '\'') {
        in_literal_ = true;
      } else if (c == '(') {
        // A plain grouping or subquery parenthesis pushes an empty word or a keyword such as IN,
        // so that each closing parenthesis pops its own entry.
        calls_.push_back(word_before(read_));
      } else if (c == ')' && !calls_.empty()) {
        calls_.pop_back();
      }
    }
    if (in_literal_) return false;
    if (calls_.empty()) return true;
    static const std::set<std::string> value_functions = {"EXTRACT", "SUBSTRING", "SUBSTR", "TRIM", "OVERLAY"};
    // The innermost parenthesis decides. In EXTRACT(YEAR FROM d) it is "EXTRACT" and the FROM is
    // refused; in TRIM((SELECT a FROM t)) it is the empty word of the inner one, and t is found.
    return !value_functions.count(calls_.back());
  }

 private:
  std::string word_before(std::size_t paren) const {
    std::size_t end = paren;
    while (end > 0 && text_[end - 1] == ' ') --end;
    std::size_t start = end;
    while (start > 0 && identifier_char(text_[start - 1])) --start;
    std::string word(text_.substr(start, end - start));
    // Upper case, because the set of value functions is compared exactly.
    for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
  }

  std::string_view text_;
  std::size_t read_ = 0;
  bool in_literal_ = false;
  std::vector<std::string> calls_;
};

std::string alias_of(const hostkit::Record& connector) {
  for (const char* field : {"database_alias", "database_name"}) {
    const Value& v = connector.get(field);
    if (!is_missing(v) && !v.to_text().empty()) return v.to_text();
  }
  return "unknown";
}

}  // namespace

std::vector<std::string> referenced_tables_in(std::string_view query_text) {
  std::vector<std::string> tables;
  SqlContext context(query_text);
  // With SELECT EXTRACT(YEAR FROM d) FROM public.orders JOIN "items", the first FROM is refused
  // and the result is orders, items. Before a subquery, FROM ( gives an empty name and is skipped;
  // the FROM inside is a match of its own. Repeated tables stay repeated here.
  for (const auto& m : table_keyword().find_all(query_text)) {
    if (!context.names_table_at(m.start())) continue;
    std::string name = table_name_at(query_text, m.end());
    if (!name.empty()) tables.push_back(std::move(name));
  }
  return tables;
}

std::vector<std::string> _extract_referenced_tables(hostkit::Session& session, const hostkit::Record& nl_chat) {
  const auto& m = hostkit::host_models();
  const std::string dialect = session.dialect();
  const auto q = [&](const hostkit::Model& model) { return hostkit::db::quote_identifier(model.table_name, dialect); };
  // Walks from the chat to its sentences (h), from those to their interpretations (i) and on to
  // the answers (a). Table names cannot be bound as parameters, hence the quoting; the chat's eid
  // is bound.
  const auto rows = session.execute("SELECT a.db_query_string FROM " + q(m.NLAnswer) + " a JOIN " + q(m.is_interpreted_as) +
                                        " i ON i.eid_to = a.eid JOIN " + q(m.has_nl_sentence) +
                                        " h ON h.eid_to = i.eid_from WHERE h.eid_from = :chat",
                                    {{"chat", nl_chat.get("eid")}})
                        .rows;
  // The set removes duplicates across queries and gives the sorted order. It compares exactly, so
  // "Orders" and "orders" are two entries.
  std::set<std::string> names;
  for (const auto& row : rows) {
    const Value& query = row.at(0);
    if (!query.is_text() || query.as_text().empty()) continue;
    for (auto& name : referenced_tables_in(query.as_text())) names.insert(std::move(name));
  }
  return {names.begin(), names.end()};
}

std::optional<long long> _resolve_max_dbconnectors_considered(const data_substrate::Config& config) {
  const std::string value =
      similarity_core::text::strip(config.get("nlp", "ask_suggester_max_dbconnectors_considered", "10"));
  // No value and 0 are opposites for the caller: none lifts the limit, 0 leaves no connector at
  // all.
  if (value.empty() || value == "None") return std::nullopt;
  try {
    return std::max<long long>(0, compat::py_int(value));
  } catch (const compat::ValueError&) {
    return std::nullopt;
  }
}

std::string _connector_grounding_context(std::optional<long long> max_connectors) {
  auto connectors = data_substrate::pn_get_db_connectors(nullptr);
  // The cut comes before any schema is read, so a connector that later fails or proves empty still
  // uses up a place. With 12 connectors and a limit of 10, the last two are never opened.
  if (max_connectors && static_cast<long long>(connectors.size()) > *max_connectors)
    connectors.erase(connectors.begin() + std::max<long long>(0, *max_connectors), connectors.end());
  std::string lines;
  for (const auto& connector : connectors) {
    const std::string alias = alias_of(connector);
    schema_loader::SchemaPtr schema;
    try {
      schema = schema_loader::schema_loader_data_model_from_db_cached(connector);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "ask_suggester._connector_grounding_context: could not introspect connector '" + alias +
                             "': " + e.what());
      // One unreadable connector costs its own line and not the others'.
      continue;
    }
    if (!schema || schema->entity_types.rows() == 0) continue;
    std::vector<std::string> names;
    for (const Value& v : schema->entity_types.column("ENTITY_TYPE_NAME")) {
      if (is_missing(v)) continue;
      std::string name = v.is_text() ? v.as_text() : compat::py_str(v);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
      // Tested after the insertion, so the list stops at exactly the limit, counting distinct
      // names.
      if (names.size() == max_tables_per_connector) break;
    }
    if (names.empty()) continue;
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    lines += (lines.empty() ? "" : "\n") + ("- " + alias + ": " + joined);
  }
  return lines;
}

}  // namespace zembrota::ask_suggester
