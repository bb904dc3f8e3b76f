/*
 * Condenses the attributes of a sentence into name and value pairs, keeps them in a context
 * variable, and logs a banner when an answering method is tried. remember_sentence_parameters
 * stores the lower-cased text with its summary, replacing the previous record.
 * log_answering_method_attempt reads that record back when its caller passes no parameters, and
 * shows it only if the two texts overlap.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::confidence_ledger {
namespace {

using Json = nlohmann::ordered_json;
namespace text = similarity_core::text;

// A name part or a value in its text form; none for an absent one.
std::string text_form(const Json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

// A key holding null or an empty string counts as absent, so it adds nothing to a name.
bool present(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && compat::truthy(*it);
}

// Subject "Customer" and attribute "city" give "Customer city"; with only one of them present the
// name is that part alone, without a stray blank.
std::string parameter_name(const Json& entry) {
  std::string name;
  for (const char* key : {"schema_attribute_subject_name", "schema_attribute_name"}) {
    if (!present(entry, key)) continue;
    name += (name.empty() ? "" : " ") + text_form(entry.at(key));
  }
  return name;
}

// A missing value becomes null, and a list such as ["New", "York"] becomes "New York". Since no
// array leaves this function, an array in the summary can only mean several values for one name.
Json parameter_value(const Json& entry) {
  auto it = entry.find("schema_attribute_value");
  if (it == entry.end()) return nullptr;
  if (!it->is_array()) return *it;
  std::string joined;
  for (std::size_t i = 0; i < it->size(); ++i) joined += (i ? " " : "") + text_form((*it)[i]);
  return joined;
}

}  // namespace

hostkit::ContextVar<std::optional<nlohmann::ordered_json>>& _sentence_parameters() {
  static hostkit::ContextVar<std::optional<nlohmann::ordered_json>> var("zembrota_sentence_parameters", std::nullopt);
  return var;
}

nlohmann::ordered_json summarize_sentence_parameters(const std::vector<nlohmann::ordered_json>& attributes_values) {
  Json summary = Json::object();
  for (const auto& entry : attributes_values) {
    if (!entry.is_object()) continue;
    const std::string name = parameter_name(entry);
    if (name.empty()) continue;
    Json value = parameter_value(entry);
    // A second value equal to the stored one changes nothing: 5 and 5 stay 5, while 5 and 7 become
    // [5, 7].
    auto it = summary.find(name);
    if (it == summary.end()) {
      summary[name] = std::move(value);
    } else if (*it != value) {
      // Several values for one name: the list of them, in the order given.
      if (!it->is_array()) *it = Json::array({*it});
      it->push_back(std::move(value));
    }
  }
  return summary;
}

void remember_sentence_parameters(const std::optional<std::string>& sentence_text,
                                  const std::vector<nlohmann::ordered_json>& attributes_values) {
  Json record = Json::object();
  // Lower-cased here because the comparison at logging time lower-cases only the text it is given.
  record["sentence_text"] = text::lower(sentence_text.value_or(""));
  record["parameters"] = summarize_sentence_parameters(attributes_values);
  _sentence_parameters().set(std::move(record));
}

void log_answering_method_attempt(const std::string& method, const std::optional<std::string>& sentence_text,
                                  const std::optional<nlohmann::ordered_json>& parameters) {
  const std::string label = label_or_value(_METHOD_ATTEMPT_LABELS(), method);
  std::optional<Json> shown = parameters;
  // Parameters passed by the caller win, even an empty object; the remembered ones are then not
  // consulted.
  if (!shown) {
    const auto remembered = _sentence_parameters().get();
    const std::string logged = text::strip(text::lower(sentence_text.value_or("")));
    // An empty text is contained in every string, so without this check it would pick up the
    // parameters of any sentence.
    if (remembered && !logged.empty()) {
      // Containment counts in both directions: after "perform a credit check for acme", an attempt
      // on "credit check" shows the parameters, and so does one on a longer text that includes the
      // whole sentence.
      const std::string earlier = remembered->value("sentence_text", "");
      if (earlier.find(logged) != std::string::npos || logged.find(earlier) != std::string::npos)
        shown = remembered->value("parameters", Json::object());
    }
  }
  const std::string separator(84, '_');
  hostkit::pn_log(1, separator);
  hostkit::pn_log(1, "🔍 " + label + " Input: '" + sentence_text.value_or("") + "'", "BLUE");
  if (shown) hostkit::pn_log(1, "   Parameters: " + compat::py_repr(*shown), "BLUE");
  hostkit::pn_log(1, separator);
}

}  // namespace zembrota::confidence_ledger
