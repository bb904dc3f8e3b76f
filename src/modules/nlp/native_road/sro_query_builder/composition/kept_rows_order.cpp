/*
 * Takes finished SQL apart as text. A mask marks the characters outside quotes and parentheses,
 * and keyword searches accept a hit only where the mask is true, so the clauses of a bracketed
 * subquery are passed over. order_and_limit cuts the tail off both statements, name_given_to turns
 * each new sort expression into its select-list name, and the pieces are put together as a nested
 * statement. A form that is not recognised gives false or no value.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/kept_rows_order.h"

#include <cctype>
#include <vector>

namespace zembrota::sro_query_builder {
namespace {

// Positions of the statement's outer level: outside quotes and parentheses.
std::vector<bool> outer_level(const std::string& text) {
  std::vector<bool> outer(text.size(), false);
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Parentheses inside a quote must not change the depth. A doubled quote, as in 'it''s', closes
    // and opens again at once, so the state after it still holds.
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // An opening parenthesis has already raised the depth, but a closing one has just brought it
    // back to 0 and needs its own test. In "f(a), b" the f, the comma, the blank and the b are
    // outer.
    outer[i] = depth == 0 && c != ')';
  }
  return outer;
}

// The word must be given in capitals, since only the text is upper-cased. The tests on both
// neighbours keep ORDER from matching in "orders" or "reorder".
bool word_at(const std::string& text, std::size_t at, const std::string& word) {
  if (at + word.size() > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
  const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
  const bool ends = at + word.size() == text.size() || !std::isalnum(static_cast<unsigned char>(text[at + word.size()]));
  return starts && ends;
}

// The last position of the keyword at the outer level, or npos.
std::size_t last_outer(const std::string& text, const std::vector<bool>& outer, const std::string& keyword) {
  // The decrement inside the test lets the unsigned index reach 0 and stop, also for an empty
  // text.
  for (std::size_t i = text.size(); i-- > 0;)
    if (outer[i] && word_at(text, i, keyword)) return i;
  return std::string::npos;
}

std::size_t first_outer(const std::string& text, const std::vector<bool>& outer, const std::string& keyword,
                        std::size_t from = 0) {
  for (std::size_t i = from; i < text.size(); ++i)
    if (outer[i] && word_at(text, i, keyword)) return i;
  return std::string::npos;
}

std::string trimmed(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

// Whitespace runs as one blank, none beside parentheses and commas.
std::string normalised(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : trimmed(text)) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    // A blank is written only once the next character is known: "SUM( a , b )" becomes "SUM(a,
    // b)". Letter case stays, so expressions that differ in case do not compare equal.
    if (blank && !out.empty() && out.back() != '(' && c != ')' && c != ',') out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// The pieces of a list split at its outer commas.
std::vector<std::string> outer_items(const std::string& text) {
  const std::vector<bool> outer = outer_level(text);
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (outer[i] && text[i] == ',') {
      out.push_back(trimmed(text.substr(start, i - start)));
      start = i + 1;
    }
  out.push_back(trimmed(text.substr(start)));
  return out;
}

struct OrderAndLimit {
  std::size_t order_at = std::string::npos;  // where ORDER BY starts
  std::string keys;                          // the text after ORDER BY
  std::string limit;                         // "LIMIT n"
  long long rows = 0;
};

std::optional<OrderAndLimit> order_and_limit(const std::string& statement) {
  const std::vector<bool> outer = outer_level(statement);
  // The last hits are taken because the clauses wanted are those that end the statement.
  const std::size_t limit = last_outer(statement, outer, "LIMIT");
  const std::size_t order = last_outer(statement, outer, "ORDER");
  if (limit == std::string::npos || order == std::string::npos || order > limit) return std::nullopt;
  const std::string rows = trimmed(statement.substr(limit + 5));
  // Only a bare number may follow LIMIT: "5 OFFSET 10" or "5, 10" gives no value, as the rest
  // would be lost when the clause is written anew.
  if (rows.empty() || rows.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // BY has to stand between ORDER and LIMIT; the offsets 5 and 2 here step over the keywords
  // themselves.
  const std::size_t by = first_outer(statement, outer, "BY", order + 5);
  if (by == std::string::npos || by > limit) return std::nullopt;
  OrderAndLimit out;
  out.order_at = order;
  out.keys = trimmed(statement.substr(by + 2, limit - by - 2));
  out.limit = "LIMIT " + rows;
  out.rows = std::stoll(rows);
  return out;
}

// The select list's items by their expression: "expr as name" -> name.
std::optional<std::string> name_given_to(const std::string& statement, const std::string& expression) {
  const std::vector<bool> outer = outer_level(statement);
  const std::size_t select = first_outer(statement, outer, "SELECT");
  const std::size_t from = first_outer(statement, outer, "FROM");
  if (select == std::string::npos || from == std::string::npos || from < select) return std::nullopt;
  const std::string wanted = normalised(expression);
  for (const std::string& item : outer_items(statement.substr(select + 6, from - select - 6))) {
    const std::vector<bool> item_outer = outer_level(item);
    // The last outer AS introduces the name: for "CAST(x AS INT) AS n" the inner AS is masked and
    // the name is n. Items without AS cannot be matched.
    const std::size_t as = last_outer(item, item_outer, "AS");
    if (as == std::string::npos) continue;
    if (normalised(item.substr(0, as)) == wanted) return trimmed(item.substr(as + 2));
  }
  return std::nullopt;
}

}  // namespace

bool keeps_its_top_rows(const std::string& statement, std::optional<long long> cap) {
  const auto found = order_and_limit(statement);
  // With a cap of 100, "LIMIT 5" gives true and "LIMIT 100" false; without a cap both give true.
  return found && (!cap || found->rows != *cap);
}

std::optional<std::string> ordered_again_among_the_kept_rows(const std::string& statement, const std::string& earlier) {
  const auto now = order_and_limit(statement);
  const auto before = order_and_limit(earlier);
  // With different row counts the new statement does not ask for the same set of rows, so nothing
  // is rewritten.
  if (!now || !before || now->rows != before->rows) return std::nullopt;
  std::string outer_keys;
  for (const std::string& key : outer_items(now->keys)) {
    std::string expression = key, direction;
    const std::vector<bool> key_outer = outer_level(key);
    for (const char* word : {"DESC", "ASC"}) {
      const std::size_t at = last_outer(key, key_outer, word);
      // A direction counts only as the last word of the key: "total DESC" splits into "total" and
      // " DESC", while a key with more text after DESC stays whole and is looked up as it is.
      if (at != std::string::npos && trimmed(key.substr(at + std::string(word).size())).empty()) {
        expression = key.substr(0, at);
        direction = std::string(" ") + word;
        break;
      }
    }
    const auto name = name_given_to(statement, expression);
    // The outer ORDER BY sees only the columns of the derived table, so a single key without a
    // name there gives up the whole rewrite.
    if (!name) return std::nullopt;
    outer_keys += (outer_keys.empty() ? "" : ", ") + *name + direction;
  }
  // If the new order is "c.name" with the select item "c.name AS n", and the earlier one
  // "SUM(o.amount) DESC LIMIT 5", the inner query sorts by the sum and keeps 5 rows, and the outer
  // one ends in "ORDER BY n".
  const std::string kept = trimmed(statement.substr(0, now->order_at)) + "\n ORDER BY " + before->keys + "\n " +
                           before->limit;
  return "SELECT * FROM (" + kept + ") kept_rows\n ORDER BY " + outer_keys;
}

}  // namespace zembrota::sro_query_builder
