/*
 * Rewrites a sentence through a chain of replacements, one per schema name, each working on the
 * text the previous one left behind. Because of that chaining the order of the names decides the
 * result, so both name lists are sorted before use. Attribute names are also filtered, since one
 * label can belong to several attributes.
 */
#include "modules/nlp/native_road/svo_reader/schema_names.h"

#include <algorithm>
#include <map>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::svo_reader {
namespace {

struct NamePair {
  std::string technical;
  std::string display;
};

std::string text_of(const Value& v) { return v.is_text() ? v.as_text() : (v.is_null() ? "" : v.to_text()); }

// The display name is escaped, so a label such as "Price (net)" matches its brackets literally
// instead of forming a regex group.
std::string replace_name(const std::string& text, const NamePair& pair) {
  hostkit::pn_log(2, {"Replacing :", pair.display, "with", pair.technical});
  Regex pattern(Regex::escape(pair.display), RegexOptions{.ignore_case = true});
  return pattern.replace(text, [&](const RegexMatch&) { return pair.technical; });
}

// A longer name must go before a shorter one it contains: were "Purchase Order" replaced first,
// "Purchase Order Item" would already read "PurchaseOrder Item" and no longer match. Names of
// equal byte length keep their table order.
void longest_first(std::vector<NamePair>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const NamePair& a, const NamePair& b) { return a.display.size() > b.display.size(); });
}

}  // namespace

std::string replace_known_schema_names(const std::string& sent_in_doc_text, const Frame& schema_entity_types,
                                       const Frame& schema_entity_attributes) {
  std::string text = sent_in_doc_text;
  std::vector<NamePair> entity_types;
  const auto& type_names = schema_entity_types.column("ENTITY_TYPE_NAME");
  const auto& type_labels = schema_entity_types.column("ENTITY_TYPE_NAME_LOCALE");
  for (size_t r = 0; r < type_names.size(); ++r) entity_types.push_back({text_of(type_names[r]), text_of(type_labels[r])});
  longest_first(entity_types);
  for (const auto& pair : entity_types)
    if (!pair.display.empty()) text = replace_name(text, pair);

  const auto& attr_names = schema_entity_attributes.column("ENTITY_ATTR_NAME");
  const auto& attr_labels = schema_entity_attributes.column("ENTITY_ATTR_NAME_LOCALE");
  std::vector<NamePair> pairs;
  std::set<std::pair<std::string, std::string>> seen;
  for (size_t r = 0; r < attr_names.size(); ++r) {
    if (attr_names[r].is_null() || attr_labels[r].is_null()) continue;
    NamePair pair{text_of(attr_names[r]), text_of(attr_labels[r])};
    // The same pair on several rows is kept once; otherwise its repeats would be counted below as
    // different technical names and the label would be skipped.
    if (seen.insert({pair.technical, pair.display}).second) pairs.push_back(pair);
  }
  std::map<std::string, int> technical_names_per_display;
  // A label "Name" standing for both "customer_name" and "product_name" counts 2 and stays
  // untouched in the sentence, as there is no telling which is meant.
  for (const auto& p : pairs) ++technical_names_per_display[p.display];
  longest_first(pairs);
  if (hostkit::pn_log_enabled(2)) {
    std::string listing;
    for (const auto& p : pairs)
      listing += "\n" + p.technical + " | " + p.display + " | " + std::to_string(technical_names_per_display[p.display]);
    hostkit::pn_log(2, {"sorted_schema_entity_attributes :", listing});
  }
  for (const auto& pair : pairs)
    if (technical_names_per_display[pair.display] == 1 && !pair.display.empty()) text = replace_name(text, pair);
  return text;
}

}  // namespace zembrota::svo_reader
