// The page blocks of the page generators' prompts, with "{name}" placeholders
// filled in one pass (a value is never read for placeholders itself).
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_prompts.h"

namespace zembrota::ask_suggester {
namespace {

// Every placeholder here needs a value from the caller: {field_labels} comes from the list
// generator, the others from model_page_values. The JSON sample in the last line has braces of its
// own, which need no escaping because their content is not a known placeholder name. The three
// category names appear both in the numbered instructions and in that sample, so a renamed one has
// to change in both.
constexpr const char* kModelListBlock =
    "You are suggesting what a user could ask about the \"{model_label}\" model on its list page.\n"
    "Use these exact display names for the model and its fields -- they are already natural, human-readable, and in the user's own language; never invent a paraphrase and never use a raw technical/code identifier.\n"
    "Model fields: {field_labels}\n"
    "\n"
    "Existing candidate actions from this model's Exception Alert Definitions (reuse verbatim if any are listed; only propose a new one if none are):\n"
    "{candidate_lines}\n"
    "\n"
    "Actionable tools available (a sentence phrased to invoke one triggers it via the agent/deterministic layer):\n"
    "{tool_lines}\n"
    "\n"
    "Produce exactly {budget_1} \"interesting_fact\", {budget_2} \"exception_alert_action\", and {budget_3} \"tool_on_model\" suggestions:\n"
    "1. \"interesting_fact\" -- a native-syntax-styled question surfacing an interesting fact about this model (counts, extremes, groupings), phrased using the native syntax guidelines above, answerable without an LLM.\n"
    "2. \"exception_alert_action\" -- reuse a candidate action listed above verbatim if any fit; otherwise phrase a plausible new one for this kind of exception. Never state that none exist and never ask the user to select one that doesn't exist -- if none are listed above, this must read as a proposal for a NEW one.\n"
    "3. \"tool_on_model\" -- a sentence phrased naturally (no native-syntax constraints) that would invoke one of the actionable tools above, relevant to this model. Describe the action in plain language only -- never mention a tool's internal name, key, or any HTTP method/path syntax.\n"
    "Write every suggestion's \"text\" in {language}.\n"
    "Return ONLY a JSON array, no prose, no markdown fences: [{\"category\": \"interesting_fact\"|\"exception_alert_action\"|\"tool_on_model\", \"text\": \"...\"}, ...]";

// Shares its values with the list block except that {field_values} and {record_reference} take the
// place of {field_labels}. The reference is repeated in the instructions for the first and third
// categories because a suggestion is read outside the page, where "this record" would point at
// nothing. It must therefore read well after "the" and before "'s".
constexpr const char* kModelShowBlock =
    "You are suggesting what a user could ask about this specific \"{model_label}\" record on its show page.\n"
    "Use these exact display names for the model and its fields -- they are already natural, human-readable, and in the user's own language; never invent a paraphrase and never use a raw technical/code identifier.\n"
    "To refer to this exact record in a suggestion, use: \"{record_reference}\" -- never say \"this record\" or \"the current record\".\n"
    "Record values: {field_values}\n"
    "\n"
    "Existing candidate actions from Exception Alert Definitions raised against this specific record (reuse verbatim if any are listed; only propose a new one if none are):\n"
    "{candidate_lines}\n"
    "\n"
    "Actionable tools available (a sentence phrased to invoke one triggers it via the agent/deterministic layer):\n"
    "{tool_lines}\n"
    "\n"
    "Produce exactly {budget_1} \"interesting_fact\", {budget_2} \"exception_alert_action\", and {budget_3} \"tool_on_object\" suggestions:\n"
    "1. \"interesting_fact\" -- a native-syntax-styled question about the {record_reference}'s own field values, phrased using the native syntax guidelines above, answerable without an LLM.\n"
    "2. \"exception_alert_action\" -- reuse a candidate action listed above verbatim if any fit; otherwise phrase a plausible new one for this record's situation. Never state that none exist and never ask the user to select one that doesn't exist -- if none are listed above, this must read as a proposal for a NEW one.\n"
    "3. \"tool_on_object\" -- a sentence phrased naturally (no native-syntax constraints) that would invoke one of the actionable tools above, scoped to the {record_reference}. Describe the action in plain language only -- never mention a tool's internal name, key, or any HTTP method/path syntax.\n"
    "Write every suggestion's \"text\" in {language}.\n"
    "Return ONLY a JSON array, no prose, no markdown fences: [{\"category\": \"interesting_fact\"|\"exception_alert_action\"|\"tool_on_object\", \"text\": \"...\"}, ...]";

// Has a single category, so it takes the whole {llm_share} and no {budget_N} values. put_budgets
// does not supply that name; the caller sets it. The block offers neither tools nor alert
// candidates, only names from the connector's schema.
constexpr const char* kConnectorBlock =
    "You are suggesting what a user could ask about data available through an External Database Connector, specifically its \"{entity_label}\" entity.\n"
    "Use these exact real names -- they are the actual data available through this connector; never invent, guess, or paraphrase a table/field name that isn't listed here.\n"
    "Entity: {entity_label}\n"
    "Related entities: {related_labels}\n"
    "Fields: {field_labels}\n"
    "\n"
    "Produce exactly {llm_share} \"connector_data\" suggestions -- native-syntax-styled questions about this data, phrased using the native syntax guidelines above so they can be answered without an LLM, using only the real names given above.\n"
    "Write every suggestion's \"text\" in {language}.\n"
    "Return ONLY a JSON array, no prose, no markdown fences: [{\"category\": \"connector_data\", \"text\": \"...\"}, ...]";

// Some values here carry layout as well as words. {affected_record_line} follows a full stop
// directly, so a non-empty value has to bring its own line break, and an empty one leaves no
// trace. A value that does not apply must be set to an empty string, not left out, because an
// unknown placeholder stays in the prompt as written. {category_choices} stands unquoted in the
// JSON sample, so its value has to include the quotation marks.
constexpr const char* kAlertBlock =
    "You are suggesting what a user could ask about this specific Exception Alert on its show page.\n"
    "Use these exact field display names -- they are already natural, human-readable, and in the user's own language; never invent a paraphrase and never use a raw technical/code identifier.\n"
    "To refer to this alert in a suggestion, use: \"{alert_reference}\" -- never say \"this alert\" or \"the current alert\".\n"
    "Alert field values: {field_values}\n"
    "{record_block}\n"
    "Existing candidate actions from this alert's own Exception Definition (reuse verbatim if any are listed; only propose a new one if none are):\n"
    "{candidate_lines}\n"
    "\n"
    "Produce exactly {llm_share} suggestions total, split across these categories:\n"
    "1. \"interesting_fact\" ({budget_1}) -- a native-syntax-styled question about the {alert_reference}'s own field values, phrased using the native syntax guidelines above, answerable without an LLM.\n"
    "2. \"exception_alert_action\" ({budget_2}) -- reuse a candidate action listed above verbatim if any fit; otherwise phrase a plausible new one for this alert's situation. Never state that none exist and never ask the user to select one that doesn't exist -- if none are listed above, this must read as a proposal for a NEW one.{affected_record_line}\n"
    "Write every suggestion's \"text\" in {language}.\n"
    "Return ONLY a JSON array, no prose, no markdown fences: [{\"category\": {category_choices}, \"text\": \"...\"}, ...]";

// Names several models at once, so it takes {model_labels} and {sample_lines} where the model
// blocks take one label and its fields. The third category depends on the sample lines, since it
// asks for records by the label shown there.
constexpr const char* kDashboardBlock =
    "You are suggesting what a user could ask about a Dashboard tab containing the following models together: {model_labels}\n"
    "\n"
    "Use these exact model display names -- they are already natural, human-readable, and in the user's own language; never invent a paraphrase and never use a raw technical/code identifier.\n"
    "Sample real records currently in these models (use one verbatim when relevant, don't invent a record that isn't listed):\n"
    "{sample_lines}\n"
    "\n"
    "Actionable tools available (a sentence phrased to invoke one triggers it via the agent/deterministic layer):\n"
    "{tool_lines}\n"
    "\n"
    "Produce exactly {budget_1} \"follow_up\", {budget_2} \"tool_on_models\", and {budget_3} \"tool_on_objects\" suggestions:\n"
    "1. \"follow_up\" -- a native-syntax-styled question that relates or spans the models above collectively (e.g. comparing/joining them), phrased using the native syntax guidelines, answerable without an LLM.\n"
    "2. \"tool_on_models\" -- a sentence phrased naturally that would invoke one of the actionable tools above, relevant to the SET of models above (not just one). Describe the action in plain language only -- never mention a tool's internal name, key, or any HTTP method/path syntax.\n"
    "3. \"tool_on_objects\" -- a sentence phrased naturally that would invoke one of the actionable tools above, grounded in one or more of the SAMPLE RECORDS listed above (reference them by their shown label). Same plain-language rule as above.\n"
    "Write every suggestion's \"text\" in {language}.\n"
    "Return ONLY a JSON array, no prose, no markdown fences: [{\"category\": \"follow_up\"|\"tool_on_models\"|\"tool_on_objects\", \"text\": \"...\"}, ...]";

}  // namespace

// The accessors return pointers to string literals, which live as long as the program; callers
// must not free them.
const char* model_list_page_block() { return kModelListBlock; }
const char* model_show_page_block() { return kModelShowBlock; }
const char* connector_page_block() { return kConnectorBlock; }
const char* alert_page_block() { return kAlertBlock; }
const char* dashboard_page_block() { return kDashboardBlock; }

// Scans from left to right and copies the text up to each known placeholder, then its value. Names
// are case-sensitive and must match exactly, without spaces inside the braces. An unknown name is
// no error: it stays in the output, braces included.
std::string fill_placeholders(std::string_view text, const PlaceholderValues& values) {
  std::string out;
  // Only a starting size; longer values make the string grow as usual.
  out.reserve(text.size() + 256);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto open = text.find('{', at);
    // With no opening brace left, or no closing one after it, nothing more can be replaced, and
    // the rest is copied after the loop.
    if (open == std::string_view::npos) break;
    const auto close = text.find('}', open);
    if (close == std::string_view::npos) break;
    // The name is what lies between the braces: in "Hi {name}!" they are at 3 and 8, so 8 - 3 - 1
    // = 4 characters are taken from position 4.
    const auto it = values.find(std::string(text.substr(open + 1, close - open - 1)));
    if (it == values.end()) {
      // Copies only up to and including the opening brace and searches again right after it, not
      // after the closing one. In {"category": {category_choices}, ...} the first brace pairs with
      // the end of {category_choices}, which gives no known name; starting again one character
      // later finds the inner placeholder. Skipping to the closing brace would leave it unfilled.
      out.append(text.substr(at, open + 1 - at));
      at = open + 1;
      continue;
    }
    out.append(text.substr(at, open - at));
    out += it->second;
    // Continues in the template behind the placeholder, so a value that happens to contain
    // "{language}", such as a record's text, reaches the prompt unchanged.
    at = close + 1;
  }
  // Adds what follows the last replacement. When the template ends with a placeholder, at equals
  // its size and substr gives an empty piece instead of throwing.
  out.append(text.substr(at));
  return out;
}

}  // namespace zembrota::ask_suggester
