// The page blocks of the five page generators' prompts, as texts with
// "{name}" placeholders, and the one-pass filling of those placeholders.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zembrota::ask_suggester {

// {model_label} {field_labels} {candidate_lines} {tool_lines} {budget_1..3} {language}
const char* model_list_page_block();
// {model_label} {record_reference} {field_values} {candidate_lines} {tool_lines} {budget_1..3} {language}
const char* model_show_page_block();
// {entity_label} {related_labels} {field_labels} {llm_share} {language}
const char* connector_page_block();
// {alert_reference} {field_values} {record_block} {candidate_lines} {llm_share} {budget_1} {budget_2}
// {affected_record_line} {language} {category_choices}
const char* alert_page_block();
// {model_labels} {sample_lines} {tool_lines} {budget_1..3} {language}
const char* dashboard_page_block();

using PlaceholderValues = std::map<std::string, std::string, std::less<>>;
// Every "{name}" whose name has a value is replaced by it; other braces stay.
std::string fill_placeholders(std::string_view text, const PlaceholderValues& values);

}  // namespace zembrota::ask_suggester
