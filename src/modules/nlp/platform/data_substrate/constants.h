// Values that the answering methods and renderers share as they are.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace zembrota::data_substrate {

// The answer given when an answering method ends without an answer.
inline constexpr std::string_view NLP_NO_ANSWER_FALLBACK =
    "I could not answer your request with the information provided. Could you rephrase it or provide more context?";

// Shown when a request needs an LLM and none is configured.
inline constexpr std::string_view NLP_NO_LLM_CONFIGURED_FALLBACK =
    "This request needs an AI language model (LLM) to answer, but none is configured for this installation. Ask an "
    "administrator to set an LLM provider and API key (see the AI Management Console).";

// Prefix of the answer-card texts that carry a database action.
inline constexpr std::string_view pn_action_db_query_prefix = "pn_action: ";

// The colour names that `pn_log` accepts as `text_color`, in this order, each
// with its ANSI console foreground code.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 8> COLOR_MAP = {{
    {"RED", "\033[31m"},
    {"GREEN", "\033[32m"},
    {"BLUE", "\033[34m"},
    {"YELLOW", "\033[33m"},
    {"CYAN", "\033[36m"},
    {"MAGENTA", "\033[35m"},
    {"WHITE", "\033[37m"},
    {"BLACK", "\033[30m"},
}};

// The foreground code of a colour name of COLOR_MAP; the empty text for any
// other name (names are compared exactly).
std::string_view color_code(std::string_view color_name);

}  // namespace zembrota::data_substrate
