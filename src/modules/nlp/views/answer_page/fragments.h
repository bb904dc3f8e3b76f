// The building blocks both answer pages share: a sentence's editable text
// fields and the row that holds them, the card that stands in for a failed
// answer, the confidence demotion of a failed sentence's latest answer, the
// repair of line breaks inside embedded chart scripts and the delimit
// structures of the sentences before a sentence in its chat.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/value.h"
#include "modules/nlp/views/answer_page/answering.h"

namespace zembrota::answer_page {

// One editable field for the sentence attribute `attr` of sentence `eid`,
// showing `value`. The eid and the attribute are written as they are; the
// label, the value and the placeholder are HTML-escaped.
std::string _editable_sentence_field(const hostkit::Value& eid, std::string_view attr, std::string_view label,
                                     std::string_view value, bool compact = false);

// Whether a follow-up question would be answered: a language model is
// configured ([LLM] llm_type) and its credential is set.
bool follow_up_can_be_answered();

// The row of a sentence's two fields ("nl_sentence" 70 %, "nl_asks_sentence"
// 30 %); the ask's field alone while the follow-up is empty and no model
// would answer one.
std::string _editable_fields_row(const hostkit::Value& eid, std::string_view nl_sentence,
                                 std::string_view nl_asks_sentence, bool compact = false);

// The card that replaces the answer of a sentence whose answering failed. It
// shows a fixed, translated text: neither the sentence nor the error.
std::string _render_sentence_error_card(const hostkit::Value& eid, const std::exception* exc);

// Sets to 0.0 the confidence of the answer linked last to sentence `eid`
// when it carries a non-zero one, in `session` when given, else in a session
// of its own. Never throws: a failure is logged.
void _demote_confidence_on_failure(const hostkit::Value& eid, hostkit::Session* session = nullptr);

// `view_html` with every line-break tag inside script elements turned into a
// line feed; text outside script elements is left alone.
std::string _repair_plotly_script_line_breaks(std::string view_html);

// The delimit structures of the sentences that come before `nl_sentence_entity`
// in its chat, in the chat's order; empty for a sentence without eid or
// outside every chat.
SvoStructures _vorodov_svo_structures_before_nlsentence_in_its_nlchat(
    const hostkit::Record& nl_sentence_entity, const std::optional<hostkit::Record>& db_connector_entity);

// A sentence attribute as text ("" when null).
std::string text_of(const hostkit::Record& record, std::string_view column);

}  // namespace zembrota::answer_page
