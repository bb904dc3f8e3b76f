// Chat and sentence content and management routes (tag "NLP"): the answer
// pages (through nl_facade), settings, sentence changes and the clearing of
// stored answers.
#include <nlohmann/json.hpp>

#include "hostkit/crud.h"
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/nl_facade/nl_facade.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::nl_endpoints::detail {
namespace {

namespace p = hostkit::http::param;
using hostkit::http::HttpError;
using nlohmann::ordered_json;

hostkit::Record require(hostkit::Session& session, const hostkit::Model& model, long long eid) {
  auto record = session.get(model, hostkit::Value(eid));
  if (!record) throw HttpError(404, model.class_name + " not found");
  return *record;
}

// A sentence change: writable fields only; a new text gets its language and
// drops the answers given to the old one in the same commit.
Response update_sentence(const Args& args) {
  const auto& h = hostkit::host_models();
  auto session = hostkit::get_session();
  hostkit::Record sentence = require(*session, h.NLSentence, *args.integer("nl_sentence_eid"));
  const ordered_json& payload = args["payload"];
  const hostkit::Value old_text = sentence.get("nl_sentence");
  hostkit::assign_writable_fields(sentence, payload, *session);
  if (payload.contains("nl_sentence")) {
    const hostkit::Value& text = sentence.get("nl_sentence");
    sentence.set("nl_sentence_language",
                 hostkit::Value(_detect_language_from_text(text.is_text() ? std::optional(text.as_text()) : std::nullopt)));
    if (!(text == old_text)) _clear_db_queries_for_sentences(*session, {sentence.pk().as_int()});
  }
  session->update(sentence);
  session->commit();
  return Response::json(hostkit::record_to_json(sentence));
}

std::vector<long long> chat_sentence_eids(hostkit::Session& session, long long chat_eid) {
  std::vector<long long> eids;
  for (const auto& row : session.execute("SELECT eid_to FROM has_nl_sentence WHERE eid_from = :chat ORDER BY eid",
                                         {{"chat", hostkit::Value(chat_eid)}})
                             .rows)
    if (row.at(0).is_int()) eids.push_back(row.at(0).as_int());
  return eids;
}

std::vector<Param> content_params(bool described, const std::string& what) {
  auto type = p::query("target_entity_type", "Optional[str]");
  auto id = p::query("target_entity_id", "Optional[int]");
  if (described) {
    type.description = "Model type of the host page's record this " + what + " is embedded on (page-embedding).";
    id.description = "Eid of the host page's record this " + what + " is embedded on (page-embedding).";
  }
  return {p::request(), p::query("lang", "Optional[str]"), std::move(type), std::move(id), p::session()};
}

// What every page request does before rendering: the request's locale (when
// it names one), its user for the answering code, and the record of the host
// page the chat or sentence is embedded on.
struct PageRequest {
  std::optional<std::string> locale;
  std::vector<hostkit::Record> target_entities;
};

PageRequest page_request(Request& request, const Args& args, hostkit::Session& session) {
  PageRequest page;
  page.locale = _resolve_request_locale(args.text("lang"), &request);
  _set_request_user(request);
  if (auto found = _resolve_target_entities(args.text("target_entity_type"), args.integer("target_entity_id"), session,
                                            request.user.value_or(hostkit::http::User{})))
    page.target_entities = std::move(*found);
  return page;
}

// The record's title for the notice: its "title", else its "name", when
// present and not empty.
std::optional<std::string> notice_title(const hostkit::Record& record) {
  for (const char* attribute : {"title", "name"}) {
    const hostkit::Value& value = record.get(attribute);
    if (!value.is_null() && !value.to_text().empty()) return value.to_text();
  }
  return std::nullopt;
}

// What a sentence page shows in place of results a running build cannot
// give (fixed English, as the host's other pages show it).
std::string results_not_available_notice(const hostkit::Record& record) {
  const std::optional<std::string> title = notice_title(record);
  const std::string suffix = title ? " for \u201c" + compat::html_escape(*title) + "\u201d." : std::string(".");
  return "<div style=\"padding:8px 12px;border:1px dashed #d9d9d9;border-radius:6px;color:#8c8c8c;font-size:13px;\">"
         "Natural Language results are not available yet" +
         suffix + "</div>";
}

// The sentence page as the sentence and chart routes render it, in the
// request's locale (put back afterwards, also when rendering fails). With
// `title`, the record's "title" after rendering goes there (null when the
// record has none).
std::string sentence_page(Request& request, const Args& args, bool results_only, bool with_targets,
                          ordered_json* title = nullptr) {
  auto session = hostkit::get_session();
  hostkit::Record sentence = require(*session, hostkit::host_models().NLSentence, *args.integer("nl_sentence_eid"));
  PageRequest page = page_request(request, args, *session);
  if (!with_targets) page.target_entities.clear();
  std::optional<hostkit::ScopedRequestLocale> locale;
  if (page.locale) locale.emplace(*page.locale);
  std::string html;
  try {
    html = zembrota::nl_facade::get_nlsentence_custom_view_content(sentence, session.get(), results_only,
                                                                   std::move(page.target_entities));
  } catch (const data_substrate::NotImplementedError&) {
    // A capability this build does not provide: the page says that its
    // results are not available rather than failing the request.
    html = results_not_available_notice(sentence);
  }
  if (title) {
    const hostkit::Value& value = sentence.get("title");
    *title = value.is_null() ? ordered_json() : ordered_json(value.to_text());
  }
  return html;
}

std::vector<Param> with_first(Param first, std::vector<Param> rest) {
  rest.insert(rest.begin(), std::move(first));
  return rest;
}

}  // namespace

void add_chat_content_routes(Router& router) {
  const std::string tag = "NLP";
  declare_answering(router, "GET", "/nlchat/{nl_chat_eid}/custom_content", "get_nlchat_content", tag,
          with_first(p::path("nl_chat_eid", "int"), content_params(true, "Chat")), [](Request& request, const Args& args) {
            auto session = hostkit::get_session();
            hostkit::Record chat = require(*session, hostkit::host_models().NLChat, *args.integer("nl_chat_eid"));
            PageRequest page = page_request(request, args, *session);
            std::optional<hostkit::ScopedRequestLocale> locale;
            if (page.locale) locale.emplace(*page.locale);
            return Response::json({{"html", zembrota::nl_facade::get_nlchat_custom_view_content(
                                                chat, session.get(), std::move(page.target_entities))}});
          });
  // The stream keeps the locale it set: the body is pulled in this request's
  // context, which no other request shares. A browser that shows the chat
  // already names the page blocks it holds and the last sentence it shows.
  auto stream_params = with_first(p::path("nl_chat_eid", "int"), content_params(false, "Chat"));
  auto blocks = p::query("blocks", "Optional[str]");
  blocks.description = "Ids of the style and script blocks the page holds already (comma-separated): left out.";
  auto after = p::query("after_sentence", "Optional[int]");
  after.description = "Eid of the last sentence the page shows: only the sentences after it are sent.";
  stream_params.insert(stream_params.end() - 1, {std::move(blocks), std::move(after)});
  declare_answering(router, "GET", "/nlchat/{nl_chat_eid}/custom_content/stream", "stream_nlchat_content", tag,
          std::move(stream_params), [](Request& request, const Args& args) {
            auto session = hostkit::get_session();
            hostkit::Record chat = require(*session, hostkit::host_models().NLChat, *args.integer("nl_chat_eid"));
            PageRequest page = page_request(request, args, *session);
            if (page.locale) hostkit::set_request_locale(*page.locale);
            zembrota::nl_facade::ChatStreamOptions options;
            if (auto listed = args.text("blocks")) options.blocks_in_browser = zembrota::result_views::page_block_ids(*listed);
            options.after_sentence = args.integer("after_sentence");
            options.chat_just_read = true;
            return zembrota::nl_facade::start_nlchat_content_stream(chat, session.get(), std::move(page.target_entities),
                                                                    std::move(options));
          });
  {
    auto params = content_params(true, "Sentence");
    params.insert(params.begin() + 1, p::query("results_only", "bool", "false"));
    declare_answering(router, "GET", "/nlsentence/{nl_sentence_eid}/custom_content", "get_nlsentence_content", tag,
            with_first(p::path("nl_sentence_eid", "int"), std::move(params)), [](Request& request, const Args& args) {
              ordered_json title;
              const std::string html =
                  sentence_page(request, args, args.boolean("results_only").value_or(false), true, &title);
              return Response::json({{"html", html}, {"title", title}});
            });
  }
  // The chart is the sentence's results page: rendering it answers the sentence.
  declare_answering(router, "GET", "/nlsentence/{nl_sentence_eid}/chart", "get_nlsentence_chart", tag,
          {p::path("nl_sentence_eid", "int"), p::request(), p::query("lang", "Optional[str]"), p::session()},
          [](Request& request, const Args& args) {
            return Response::json({{"chart_html", sentence_page(request, args, true, false)}});
          });

  declare(router, "PATCH", "/nlchat/{nl_chat_eid}/sync_nlsentence_settings", "sync_nlsentence_settings", tag,
          {p::path("nl_chat_eid", "int"), p::body("payload"), p::session()}, [](Request&, const Args& args) {
            const auto& h = hostkit::host_models();
            auto session = hostkit::get_session();
            hostkit::Record chat = require(*session, h.NLChat, *args.integer("nl_chat_eid"));
            hostkit::assign_writable_fields(chat, args["payload"], *session);
            session->update(chat);
            // The sentences take the chat's checked values, not the raw payload.
            ordered_json checked = ordered_json::object();
            for (const auto& [key, value] : args["payload"].items())
              if (const auto* column = h.NLChat.column(key); column && hostkit::is_writable_field(*column))
                checked[key] = hostkit::record_to_json(chat)[key];
            auto applied = _apply_nlchat_settings_to_sentences(*session, chat.pk().as_int(), checked);
            session->commit();
            return Response::json({{"updated_nlchat_eid", chat.pk().as_int()}, {"synced_sentence_eids", applied.sentence_eids}});
          });
  declare(router, "PATCH", "/nlsentence/{nl_sentence_eid}", "update_nlsentence_standalone", tag,
          {p::path("nl_sentence_eid", "int"), p::body("payload"), p::session()},
          [](Request&, const Args& args) { return update_sentence(args); });
  declare(router, "PATCH", "/nlchat/{nl_chat_eid}/nlsentence/{nl_sentence_eid}", "update_nlsentence", tag,
          {p::path("nl_chat_eid", "int"), p::path("nl_sentence_eid", "int"), p::body("payload"), p::session()},
          [](Request&, const Args& args) { return update_sentence(args); });
  declare(router, "DELETE", "/nlsentence/{nl_sentence_eid}/answers", "clear_nlsentence_answers", tag,
          {p::path("nl_sentence_eid", "int"), p::session()}, [](Request&, const Args& args) {
            auto session = hostkit::get_session();
            const long long eid = require(*session, hostkit::host_models().NLSentence, *args.integer("nl_sentence_eid")).pk().as_int();
            auto cleared = _clear_db_queries_for_sentences(*session, {eid});
            session->commit();
            return Response::json({{"nl_sentence_eid", eid},
                                   {"cleared_db_query_eids", cleared},
                                   {"cleared_count", cleared.size()}});
          });
  declare(
      router, "DELETE", "/nlsentence/{nl_sentence_eid}", "delete_nlsentence", tag,
      {p::path("nl_sentence_eid", "int"), p::session()},
      [](Request&, const Args& args) {
        auto session = hostkit::get_session();
        hostkit::Record sentence = require(*session, hostkit::host_models().NLSentence, *args.integer("nl_sentence_eid"));
        // Answers, link rows (chat, answers, limited-to) and the sentence in one commit.
        _clear_db_queries_for_sentences(*session, {sentence.pk().as_int()});
        hostkit::delete_record_with_links(*session, sentence);
        session->commit();
        return Response::json_text("", 204);
      },
      204);
  declare(router, "DELETE", "/nlchat/{nl_chat_eid}/answers", "clear_nlchat_answers", tag,
          {p::path("nl_chat_eid", "int"), p::session()}, [](Request&, const Args& args) {
            auto session = hostkit::get_session();
            const long long chat = require(*session, hostkit::host_models().NLChat, *args.integer("nl_chat_eid")).pk().as_int();
            const auto sentences = chat_sentence_eids(*session, chat);
            auto cleared = _clear_db_queries_for_sentences(*session, sentences);
            session->commit();
            return Response::json({{"nl_chat_eid", chat},
                                   {"nl_sentence_eids", sentences},
                                   {"cleared_db_query_eids", cleared},
                                   {"cleared_count", cleared.size()}});
          });
}

}  // namespace zembrota::nl_endpoints::detail
