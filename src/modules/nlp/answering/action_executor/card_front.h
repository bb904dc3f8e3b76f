// The front of an answer card in the one form every answering path uses: the
// question quoted in italics, the answer, and the steps behind it in closed
// collapsible sections; the question quote written straight to a page; and
// the display name, description and question of the record being answered
// (a sentence or an answer record alike).
#pragma once

#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::action_executor {

// A question text, an answer content mapping ("sentence_ask_text",
// "answer_view_content", "steps_view_content", "final_step_result"), or nothing.
using ContentToRender = std::variant<std::monostate, std::string, nlohmann::ordered_json>;

struct ComposeViewOptions {
  std::string view_content = "";
  // For a question text only: false appends nothing.
  bool show_view_content_for_nl_sentence = true;
  bool render_pn_commands_results = true;
  // The whole ask; a question equal to it is not quoted again.
  std::string complete_nl_ask_sentence_text = "";
};

// `view_content` with the front appended. The question is escaped; the
// answer and steps are HTML and go in as they are. A mapping value that is
// not text throws compat::TypeError.
std::string compose_view_content_for_nl_sentence(const ContentToRender& content_to_render,
                                                 const ComposeViewOptions& options = {});

// The card front as the card layout calls it, returned or written in place.
result_views::CardFrontRenderer card_front_renderer();
result_views::CardFrontWriter card_front_writer();

// Writes the quote of `sentence_text` through `self.w` unless it is the
// entity's whole ask; every failure (no writer included) is swallowed.
void render_results_header(const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
                           bool render_pn_commands_results = true);

// True when the answer already carries its own "Show / Hide detailed
// results" section (either spelling, case-sensitive).
bool _answer_already_has_own_results_toggle(const std::string& html);

// nl_sentence_name, nl_answer_name, nl_sentence, else "entity_<eid>".
hostkit::Value _entity_display_name(const hostkit::Record& entity);
// nl_sentence_description, nl_answer_description, nl_sentence, else "".
hostkit::Value _entity_display_description(const hostkit::Record& entity);
// nl_sentence, else "".
hostkit::Value _entity_display_sentence(const hostkit::Record& entity);

}  // namespace zembrota::action_executor
