#include "modules/nlp/platform/result_views/headers.h"

#include <map>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::result_views {
namespace {

// The word an aggregate's alias carries, in either language, and the word a
// header shows for it (translated by the catalogue).
const std::map<std::string, const char*, std::less<>>& aggregate_words() {
  static const std::map<std::string, const char*, std::less<>> words = {
      {"count", "count"},   {"recuento", "count"}, {"sum", "sum"},         {"suma", "sum"},
      {"total", "sum"},     {"avg", "average"},    {"average", "average"}, {"media", "average"},
      {"promedio", "average"}, {"min", "minimum"}, {"mín", "minimum"},     {"minimum", "minimum"},
      {"mínimo", "minimum"}, {"max", "maximum"},   {"máx", "maximum"},     {"maximum", "maximum"},
      {"máximo", "maximum"}};
  return words;
}

const Regex& aggregate_alias() {
  static const Regex pattern(R"(^(.*\S)\s*\(\s*([^()\s]+)\s*\)$)");
  return pattern;
}

// The humanized name, starting with a capital as a header does ("salary" -> "Salary").
std::string header_name(std::string_view name) {
  std::string text = pn_humanize_column_name(name);
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

std::string pn_column_header_text(std::string_view column_name) {
  const std::string name(column_name);
  if (const std::string translated = hostkit::_(name); translated != name) return translated;
  if (const auto m = aggregate_alias().fullmatch(name)) {
    const auto word = aggregate_words().find(py_text::lower(m->group(2)));
    if (word != aggregate_words().end()) return header_name(m->group(1)) + " (" + hostkit::_(word->second) + ")";
  }
  return header_name(name);
}

}  // namespace zembrota::result_views
