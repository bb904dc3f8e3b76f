/*
 * Builds the HTML for editing one sentence and for a failed answer, and holds the database steps
 * that go with them. Markup is put together as plain strings, with labels, hints, values and
 * messages escaped on the way in. The database functions go through link tables keyed by integer
 * eids, so an eid is turned into an integer before it is bound. On the sentence page the fields
 * come first, then the earlier sentences' structures are gathered for the answering. An ordinary
 * failure there leads to the demotion and the error card, and the script repair runs over the
 * finished page.
 */
#include "modules/nlp/views/answer_page/fragments.h"

#include <memory>

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::answer_page {
namespace {

// The body group is lazy, so a match ends at the first closing tag and two scripts on one page are
// never taken as one. The s flag lets the body span several lines. The opening and closing tags
// are groups of their own so that the repair can put them back as they were.
const Regex& script_block_re() {
  static const Regex re("(?is)(<script\\b[^>]*>)(.*?)(</script>)");
  return re;
}

// Allows blanks and a slash after the name, but no attributes: a br tag with a class is not
// matched.
const Regex& br_tag_re() {
  static const Regex re("(?i)<br\\s*/?>");
  return re;
}

// These rules cannot be written inline because they need the placeholder and focus selectors. A
// compact field is 36px high and opens to 84px while it has the focus.
constexpr std::string_view kFieldStyle =
    "<style>.pn-editable-input::placeholder{color:var(--pn-input-placeholder,#9aa7b5);opacity:1;}"
    ".pn-editable-input--compact{height:36px;overflow-y:hidden;transition:height .15s ease, border-color .15s ease, "
    "box-shadow .15s ease;resize:none;}.pn-editable-input--compact:focus{height:84px;overflow-y:auto;}</style>";
// Every field carries its rules; a page sends them once.
const bool kFieldStyleIsAPageBlock = result_views::register_page_block("editable-field", std::string(kFieldStyle));

std::string eid_text(const hostkit::Value& eid) { return eid.to_text(); }

// The eid as the integer the link tables hold; throws for anything else.
long long eid_integer(const hostkit::Value& eid) {
  if (eid.is_int()) return eid.as_int();
  // Drops any fraction: 12.0 and 12.7 both give 12.
  if (eid.is_real()) return static_cast<long long>(eid.as_real());
  if (eid.is_text()) return std::stoll(eid.as_text());
  throw std::invalid_argument("eid is not a number");
}

// Null, empty text and the number 0 all count as no eid. The text "0" does not, and goes on to the
// query as 0.
bool empty_eid(const hostkit::Value& eid) {
  if (eid.is_null()) return true;
  if (eid.is_text()) return eid.as_text().empty();
  return eid.number() == 0;
}

}  // namespace

std::string text_of(const hostkit::Record& record, std::string_view column) {
  const hostkit::Value& v = record.get(column);
  // A null follow-up thus reaches the fields row as empty text, which is what its test for a
  // missing follow-up looks at.
  return v.is_null() ? std::string() : v.to_text();
}

std::string _editable_sentence_field(const hostkit::Value& eid, std::string_view attr, std::string_view label,
                                     std::string_view value, bool compact) {
  // Falls back to the attribute's name, so the aria-label below is filled even when the caller
  // gives no label. In the compact form it is the only label, since the visible one is left out.
  const std::string label_text = compat::html_escape(label.empty() ? attr : label);
  // The field's hint in the request's language.
  const std::string placeholder = compat::html_escape(
      hostkit::_(attr == "nl_sentence" ? "Ask in natural language\u2026" : "Add a follow up question (LLM specific)\u2026"));
  std::string out(kFieldStyle);
  // The min-width of 0 lets the field shrink with its grid column instead of being held open by
  // its content.
  out += "<div class=\"pn-editable-field\" style=\"min-width:0;display:flex;flex-direction:";
  out += compact ? "row" : "column";
  out += ";";
  out += compact ? "align-items:center;" : "";
  out += "\">";
  if (!compact) {
    out += "<label style=\"display:block;font-size:12px;font-weight:600;color:var(--pn-text-tertiary,#6b7280);"
           "margin:0 0 4px 4px;text-align:left;\">";
    out += label_text;
    out += "</label>";
  }
  out += "<textarea class=\"pn-editable-input";
  out += compact ? " pn-editable-input--compact" : "";
  out += "\" aria-label=\"" + label_text + "\" data-eid=\"" + eid_text(eid) + "\" data-attr=\"" + std::string(attr) + "\" rows=\"";
  out += compact ? "1" : "3";
  out += "\" placeholder=\"" + placeholder + "\" style=\"width:100%;flex:1 1 auto;min-width:0;box-sizing:border-box;min-height:";
  out += compact ? "36px" : "84px";
  out += ";resize:";
  out += compact ? "none" : "vertical";
  out += ";border:1px solid var(--pn-border,#dbe3ef);border-radius:20px;padding:";
  out += compact ? "4px 8px" : "14px 18px";
  out += ";font-family:inherit;font-size:15px;line-height:1.5;background:var(--pn-bg-secondary,#f5fbff);"
         "color:var(--pn-text-primary,#0f172a);box-shadow:0 1px 4px rgba(15,23,42,0.06);outline:none;"
         "transition:border-color .15s ease, box-shadow .15s ease;\">";
  // Escaped because the value is the element's content: a closing textarea tag typed by the user
  // would otherwise end the field early.
  out += compat::html_escape(value);
  out += "</textarea></div>";
  return out;
}

bool follow_up_can_be_answered() {
  try {
    const auto config = data_substrate::pn_obtain_config();
    const std::string llm_type = config->get("LLM", "llm_type", "");
    // The credential is looked up only when a model type is configured.
    return !llm_type.empty() && action_executor::find_llm_api_key(llm_type).found;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Whether a language model answers follow-up questions could not be read:", e.what()});
    // An unreadable configuration counts as no model, so the page still renders, without an empty
    // follow-up field.
    return false;
  }
}

// The configuration is consulted only when the follow-up is empty. With no model, an empty
// follow-up gives one full-width field, while a follow-up of "why?" still gives both.
std::string _editable_fields_row(const hostkit::Value& eid, std::string_view nl_sentence,
                                 std::string_view nl_asks_sentence, bool compact) {
  // The follow-up question is answered by a language model only: without one
  // the field would take words that nothing answers. One already written
  // stays in sight.
  if (nl_asks_sentence.empty() && !follow_up_can_be_answered())
    return "<div style=\"margin:0 0 6px;width:100%;\">" +
           _editable_sentence_field(eid, "nl_sentence", hostkit::_("NL Sentence"), nl_sentence, compact) + "</div>";
  return "<div style=\"margin:0 0 6px;display:grid;align-items:start;grid-template-columns:7fr 3fr;gap:6px;width:100%;\">" +
         _editable_sentence_field(eid, "nl_sentence", hostkit::_("NL Sentence"), nl_sentence, compact) +
         _editable_sentence_field(eid, "nl_asks_sentence", hostkit::_("Asks Sentence"), nl_asks_sentence, compact) + "</div>";
}

std::string _render_sentence_error_card(const hostkit::Value& /*eid*/, const std::exception* /*exc*/) {
  // Translated first and escaped after, so special characters in a translation are covered too.
  const std::string message = compat::html_escape(hostkit::_(
      "This sentence could not be answered due to an unexpected error. The other sentences in this chat were not affected."));
  return "<div class=\"pn-sentence-error-card\" style=\"margin:0 0 14px;padding:14px 18px;border:1px solid "
         "var(--pn-border,#dbe3ef);border-left:3px solid #d4380d;border-radius:8px;background:var(--pn-bg-secondary,#f5fbff);"
         "color:var(--pn-text-primary,#0f172a);\">" +
         message + "</div>";
}

void _demote_confidence_on_failure(const hostkit::Value& eid, hostkit::Session* session) {
  if (empty_eid(eid)) return;
  try {
    std::unique_ptr<hostkit::Session> own;
    if (!session) {
      own = std::make_unique<hostkit::Session>(hostkit::db::get_engine());
      session = own.get();
    }
    const auto& models = hostkit::host_models();
    // An identifier cannot be a bound parameter, so the table name is quoted for the session's
    // dialect and joined into the SQL.
    const std::string link = hostkit::db::quote_identifier(models.is_interpreted_as.table_name, session->dialect());
    // Last means the highest answer eid: with answers 40 and 57 linked, 57 is taken.
    const auto latest = session->execute("SELECT eid_to FROM " + link + " WHERE eid_from = :eid ORDER BY eid_to DESC LIMIT 1",
                                         {{"eid", hostkit::Value(eid_integer(eid))}});
    if (latest.rows.empty() || latest.rows[0].empty() || latest.rows[0][0].is_null()) {
      session->rollback();
      return;
    }
    auto answer = session->get(models.NLAnswer, latest.rows[0][0]);
    // A missing answer yields a null value here, so the next test can treat both cases alike.
    const hostkit::Value confidence = answer ? answer->get("pn_answer_confidence") : hostkit::Value();
    if (!answer || confidence.is_null() || confidence.number() == 0) {
      session->rollback();
      return;
    }
    answer->set("pn_answer_confidence", 0.0);
    session->update(*answer);
    session->commit();
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Failed to demote confidence for failed NLSentence", eid.to_text(), ":", e.what()});
    try {
      if (session) session->rollback();
    } catch (const std::exception&) {
      // The session is already unusable; its owner closes it.
    }
  }
}

std::string _repair_plotly_script_line_breaks(std::string view_html) {
  // Returns early when either marker is absent, which spares most plain pages both pattern runs.
  if (view_html.empty() || view_html.find("<br") == std::string::npos || view_html.find("<script") == std::string::npos)
    return view_html;
  // Inside a script a br tag is not markup but part of the program text, where it breaks the
  // syntax. A body of "a=1;", a br tag and "b=2;" becomes two lines of code.
  return script_block_re().replace(view_html, [](const RegexMatch& m) {
    const std::string body = br_tag_re().replace(m.group(2), [](const RegexMatch&) { return std::string("\n"); });
    return std::string(m.group(1)) + body + std::string(m.group(3));
  });
}

SvoStructures _vorodov_svo_structures_before_nlsentence_in_its_nlchat(
    const hostkit::Record& nl_sentence_entity, const std::optional<hostkit::Record>& db_connector_entity) {
  const hostkit::Value& eid = nl_sentence_entity.get("eid");
  if (eid.is_null()) return {};
  const auto& models = hostkit::host_models();
  hostkit::Session session(hostkit::db::get_engine());
  const std::string link = hostkit::db::quote_identifier(models.has_nl_sentence.table_name, session.dialect());
  // An eid that cannot be converted throws from here to the caller; the sentence page answers that
  // with its error card.
  const hostkit::Value sentence_eid(eid_integer(eid));
  // If several chats link the sentence, the link with the lowest eid decides.
  const auto chat = session.execute("SELECT eid_from FROM " + link + " WHERE eid_to = :eid ORDER BY eid LIMIT 1",
                                    {{"eid", sentence_eid}});
  if (chat.rows.empty() || chat.rows[0][0].is_null()) return {};
  // Before is judged by eid: in a chat holding sentences 5, 8 and 11, sentence 8 gets only 5. The
  // sentence itself is left out.
  auto before = session.select(models.NLSentence,
                               "eid IN (SELECT eid_to FROM " + link + " WHERE eid_from = :chat) AND eid < :eid",
                               {{"chat", chat.rows[0][0]}, {"eid", sentence_eid}});
  // The session is closed once the sentences are read, so it is not held open while their
  // structures are collected.
  session.close();
  return answering_services().collect_vorodov_structures(before, db_connector_entity);
}

}  // namespace zembrota::answer_page
