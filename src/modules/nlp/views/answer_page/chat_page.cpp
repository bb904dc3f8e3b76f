// The chat page: a state object advanced one step per pull. Everything a
// page holds across steps lives in ChatPageState and nowhere else; its
// destructor closes the page's session, so a consumer that drops the source
// mid-stream (a client gone) leaves nothing open.
#include <atomic>
#include <deque>
#include <vector>
#include <exception>
#include <utility>
#include <memory>
#include <set>

#include "hostkit/db.h"
#include "hostkit/http.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"
#include "modules/nlp/platform/result_views/page_blocks.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/answered_chats.h"
#include "modules/nlp/views/answer_page/fragments.h"

namespace zembrota::answer_page {
namespace {

std::atomic<int> g_open_sessions{0};

constexpr const char* kSeparator = "<div style=\"margin:20px 0;border-top:9px solid var(--pn-border-secondary,#d1d5db);\"></div>";

std::string model_download_notice(const std::vector<std::string>& missing) {
  std::string joined;
  for (const auto& name : missing) joined += (joined.empty() ? "" : ", ") + name;
  std::string text = hostkit::_(
      "Downloading the language model(s) needed to answer this chat: {models}. This is a one-time download and may take "
      "several minutes.");
  if (auto at = text.find("{models}"); at != std::string::npos) text.replace(at, 8, joined);
  return "<div style=\"padding:10px 14px;margin:8px 0;border-radius:6px;background:#fff8e1;border:1px solid #f0c36d;"
         "color:#7a5b00;font-size:0.9em\">\u23f3 " +
         compat::html_escape(text) + "</div>";
}

class ChatPageState {
 public:
  ChatPageState(hostkit::Record chat, PageOptions options)
      : chat_(std::move(chat)),
        options_(std::move(options)),
        services_(answering_services()),
        blocks_(std::move(options_.blocks_in_browser)) {}
  ~ChatPageState() { close_session(); }
  ChatPageState(const ChatPageState&) = delete;
  ChatPageState& operator=(const ChatPageState&) = delete;

  std::optional<std::string> next() {
    std::optional<Ready> ready = next_ready();
    if (!ready) return std::nullopt;
    if (ready->cuts.empty()) return std::move(ready->text);
    // Handed out in its pieces: the rest goes back to the front.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t cut : ready->cuts) {
      pieces.push_back(ready->text.substr(from, cut - from));
      from = cut;
    }
    pieces.push_back(ready->text.substr(from));
    for (std::size_t i = pieces.size(); i-- > 1;) ready_.push_front({std::move(pieces[i]), {}});
    return std::move(pieces.front());
  }

  // The chunks next() would hand out one by one, joined up to the next
  // expensive step: after the chunk that needed work, the steps that only
  // list or show what is stored run too. The first call stops after the
  // stream-start marker, which must go out on its own before anything is
  // read. A light step that fails leaves the chunks made before it to this
  // call and raises on the next one, as next() would have.
  std::optional<std::string> next_joined() {
    if (deferred_failure_) std::rethrow_exception(std::exchange(deferred_failure_, nullptr));
    const bool first_call = phase_ == Phase::NotStarted;
    std::optional<Ready> first = next_ready();
    if (!first) return std::nullopt;
    std::optional<std::string> joined = std::move(first->text);
    if (first_call) return joined;
    take_ready_into(*joined);
    while (!finished_ && light_step_next()) {
      try {
        step();
        end_transaction();
      } catch (...) {
        finish();
        deferred_failure_ = std::current_exception();
        break;
      }
      take_ready_into(*joined);
    }
    // Nothing follows a finished page: its stream may end with this chunk.
    if (finished_ && !deferred_failure_) hostkit::http::mark_last_stream_chunk();
    return joined;
  }

 private:
  enum class Phase { NotStarted, SettingsRead, Listed, SentenceFields, SentenceAnswer, Done };

  // A text ready to go, and where next() cuts it into the chunks it hands
  // out one by one (a sentence's answer is written as one text with its
  // markers, so that the joined stream does not copy the card again).
  struct Ready {
    std::string text;
    std::vector<std::size_t> cuts;
  };

  void add(std::string text) { ready_.push_back({std::move(text), {}}); }

  // The steps run until a text is ready; that text, whole.
  std::optional<Ready> next_ready() {
    if (finished_) return std::nullopt;
    try {
      while (ready_.empty() && !finished_) step();
      end_transaction();
    } catch (...) {
      finish();
      throw;
    }
    if (ready_.empty()) return std::nullopt;
    Ready ready = std::move(ready_.front());
    ready_.pop_front();
    return ready;
  }

  void step() {
    switch (phase_) {
      case Phase::NotStarted: read_settings(); break;
      case Phase::SettingsRead: open_and_list(); break;
      case Phase::Listed: announce_missing_models(); break;
      case Phase::SentenceFields: show_fields(); break;
      case Phase::SentenceAnswer: answer_sentence(); break;
      case Phase::Done: finish(); break;
    }
  }

  // Steps that read and show stored records only; answering is the
  // expensive one (and the first step must run alone, see next_joined).
  bool light_step_next() const {
    return phase_ == Phase::Listed || phase_ == Phase::SentenceFields || phase_ == Phase::Done;
  }

  void take_ready_into(std::string& joined) {
    // One growth for all the chunks: a card's chunk is tens of kilobytes.
    std::size_t size = joined.size();
    for (const auto& chunk : ready_) size += chunk.text.size();
    joined.reserve(size);
    for (auto& chunk : ready_) joined += chunk.text;
    ready_.clear();
  }

  void read_settings() {
    const auto config = data_substrate::pn_obtain_config();
    const std::string default_database_name = config->get("nlp", "default_database_name");
    carried_.db_connector_entity = data_substrate::pn_obtain_db_connector(hostkit::Value(default_database_name)).first;
    const bool planner = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor");
    const bool workflow = config->getboolean("nlp", "use_workflow_agent");
    answer_asks_via_agent_ = planner || workflow;
    enable_nlp_using_external_libraries_ = config->getboolean("nlp", "enable_nlp_using_external_libraries");
    add("<!--stream_start-->");
    phase_ = Phase::SettingsRead;
  }

  void open_and_list() {
    carried_.own_pool = std::make_unique<dataset_pool::DatasetPool>();
    carried_.pool = carried_.own_pool.get();
    carried_.sro_sentence_schemas = std::make_shared<SchemaGroups>();
    carried_.vorodov_svo_structures.clear();
    session_ = std::make_unique<hostkit::Session>(hostkit::db::get_engine());
    ++g_open_sessions;
    const hostkit::Value& chat_eid = chat_.get("eid");
    chat_id_ = chat_eid.is_text() ? std::stoll(chat_eid.as_text()) : static_cast<long long>(chat_eid.number());
    sentences_ = chat_sentences();
    start_from_answered_state();
    // The tools are built once per page, when an agent first asks for them:
    // an ask answered natively reads nothing of the agents' tools.
    if (answer_asks_via_agent_)
      agent_tools_.emplace([this, pool = carried_.own_pool.get()] { return services_.create_agent_tools(chat_, pool); });
    std::string ids;
    for (const auto& s : sentences_) ids += (ids.empty() ? "" : ",") + s.get("eid").to_text();
    add("<!--pn-nlchat-sentences:" + ids + "-->");
    phase_ = Phase::Listed;
  }

  // The chat's sentences, in eid order.
  std::vector<hostkit::Record> chat_sentences() {
    const auto& models = hostkit::host_models();
    const std::string link = hostkit::db::quote_identifier(models.has_nl_sentence.table_name, session_->dialect());
    return session_->select(models.NLSentence, "eid IN (SELECT eid_to FROM " + link + " WHERE eid_from = :chat)",
                            {{"chat", hostkit::Value(chat_id_)}});
  }

  void announce_missing_models() {
    std::set<std::string> packages, missing;
    for (const auto& s : sentences_) {
      std::string locale = text_of(s, "nl_sentence_language");
      if (locale.empty()) locale = "en";
      packages.insert(svo_reader::spacy_model_name_for_locale(locale, enable_nlp_using_external_libraries_));
    }
    // Each package looked for once, however many sentences need it.
    for (const auto& package : packages)
      if (!package.empty() && !pipeline_fetcher::is_spacy_model_available(package)) missing.insert(package);
    if (!missing.empty()) add(model_download_notice({missing.begin(), missing.end()}));
    phase_ = sentences_.empty() ? Phase::Done : Phase::SentenceFields;
  }

  // Whether the browser shows this sentence already (see after_sentence).
  bool shown_already(const hostkit::Record& sentence) const {
    const hostkit::Value& eid = sentence.get("eid");
    return options_.after_sentence && eid.is_int() && eid.as_int() <= *options_.after_sentence;
  }

  // The sentences the browser shows already, when they are the earlier ones.
  std::vector<hostkit::Record> shown_sentences() const {
    std::vector<hostkit::Record> shown;
    for (const auto& s : sentences_) {
      if (!shown_already(s)) break;
      shown.push_back(s);
    }
    return shown;
  }

  // For a browser that shows the earlier sentences: the state a page left
  // after answering exactly those, when one is kept; they are then not
  // answered again (their stored queries would run again).
  void start_from_answered_state() {
    // A page for a host record seeds its pool with the record: no kept state is its.
    if (!options_.after_sentence || !options_.target_entities.empty()) return;
    const std::vector<hostkit::Record> shown = shown_sentences();
    if (shown.empty()) return;
    std::optional<CarriedState> kept =
        take_answered_chat(chat_id_, answered_sentences_fingerprint(*session_, chat_id_, shown));
    if (!kept) return;
    carried_ = std::move(*kept);
    answered_before_ = shown.size();
  }

  // After the last sentence: the state reached, for the next page that adds
  // sentences to this chat. The sentences are read again, as answering may
  // have written to them.
  // Best effort: the page is whole without it.
  void keep_answered_state() {
    if (sentences_.empty()) return;
    try {
      // Kept only for the sentences answered: none deleted or added meanwhile.
      std::optional<std::string> fingerprint = stored_sentences_fingerprint(*session_, chat_id_, sentences_);
      if (!fingerprint) return;
      keep_answered_chat(chat_id_, std::move(*fingerprint), std::move(carried_));
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"iter_nlchat_custom_view_content: the chat's answered state could not be kept:", e.what()});
    }
  }

  void show_fields() {
    const hostkit::Record& sentence = sentences_[index_];
    phase_ = Phase::SentenceAnswer;
    if (shown_already(sentence)) return;
    const std::string eid = sentence.get("eid").to_text();
    if (index_ > 0) add(kSeparator);
    add("<!--pn-sentence:" + eid + ":start-->");
    add(blocks_.send(
        _editable_fields_row(sentence.get("eid"), text_of(sentence, "nl_sentence"), text_of(sentence, "nl_asks_sentence"), true)));
  }

  void answer_sentence() {
    if (index_ < answered_before_) {
      next_sentence();
      return;
    }
    const hostkit::Record& sentence = sentences_[index_];
    const hostkit::Value& eid_value = sentence.get("eid");
    const std::string eid = eid_value.to_text();
    // The entry refills the delimit list in place: a failure halfway must
    // not leave the next sentence a half-refilled list.
    const SvoStructures delimits_before = carried_.vorodov_svo_structures;
    std::string html;
    // A chat read just before the page serves its first answer's scope; the
    // later answers read the chat afresh.
    std::optional<scope_resolver::ChatJustRead> chat_just_read;
    if (options_.chat_just_read && !answered_once_) chat_just_read.emplace(chat_);
    answered_once_ = true;
    try {
      SentenceAnswerRequest request;
      request.ROZ_UraveDozoViza = carried_.pool;
      request.agent_tools = agent_tools_ ? &*agent_tools_ : nullptr;
      request.SRO_sentence_schemas_in_all_ask_sentences = std::make_shared<SchemaGroups>(*carried_.sro_sentence_schemas);
      request.DbConnector_entity = carried_.db_connector_entity;
      request.target_entities = options_.target_entities;
      request.SVO_sub_sentences_structures_to_append_to_sentences = &carried_.vorodov_svo_structures;
      SentenceAnswer answer = services_.answer(sentence, request);
      unpack_sentence_answer(answer);
      html = _repair_plotly_script_line_breaks(std::move(answer.view_content));
      carried_.sro_sentence_schemas = std::move(answer.SRO_sentence_schemas_in_all_ask_sentences);
      carried_.pool = answer.ROZ_UraveDozoViza;
      if (answer.own_frames) carried_.own_frames = std::move(answer.own_frames);
      carried_.db_connector_entity = std::move(answer.DbConnector_entity);
    } catch (const std::exception& e) {
      carried_.vorodov_svo_structures = delimits_before;
      hostkit::pn_log(1, {"An error has occurred answering NLSentence", eid,
                          "in iter_nlchat_custom_view_content -- skipping to the next sentence:", e.what()});
      hostkit::pn_log(1, traceback_text(e));
      _demote_confidence_on_failure(eid_value, session_.get());
      html = _render_sentence_error_card(eid_value, &e);
    }
    if (!shown_already(sentence)) {
      // One text with its markers, written in place: the card (tens of
      // kilobytes) is not copied again when the stream joins the chunks.
      Ready answer{"<!--pn-sentence-answer:" + eid + ":start-->", {}};
      answer.cuts.push_back(answer.text.size());
      blocks_.send_into(answer.text, html);
      answer.cuts.push_back(answer.text.size());
      answer.text += "<!--pn-sentence-answer:" + eid + ":end-->";
      answer.cuts.push_back(answer.text.size());
      answer.text += "<!--pn-sentence:" + eid + ":end-->";
      ready_.push_back(std::move(answer));
    }
    next_sentence();
  }

  void next_sentence() {
    ++index_;
    if (index_ < sentences_.size()) {
      phase_ = Phase::SentenceFields;
      return;
    }
    phase_ = Phase::Done;
    // A page for a host record seeded its pool with the record: its state is
    // no state of the chat as the application shows it.
    if (options_.target_entities.empty()) keep_answered_state();
  }

  // Between steps the page keeps its session but no transaction: a reader
  // left open would hold back the host database's checkpoints (and, on
  // servers, block writers) for as long as the client reads.
  void end_transaction() {
    if (session_) session_->rollback();
  }

  void finish() {
    finished_ = true;
    phase_ = Phase::Done;
    close_session();
  }

  void close_session() {
    if (!session_) return;
    try {
      session_->close();
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"iter_nlchat_custom_view_content: closing the page's session failed:", e.what()});
    }
    session_.reset();
    --g_open_sessions;
  }

  hostkit::Record chat_;
  PageOptions options_;
  AnsweringServices services_;
  // Each style and script block shared by cards goes out once per page.
  result_views::PageBlocks blocks_;
  Phase phase_ = Phase::NotStarted;
  bool finished_ = false;
  std::deque<Ready> ready_;
  std::exception_ptr deferred_failure_;

  bool answer_asks_via_agent_ = false;
  bool enable_nlp_using_external_libraries_ = false;
  // The chat-wide state, handed from one sentence to the next; the pool in
  // force is the page's own, or the one the entry handed back.
  CarriedState carried_;
  std::optional<agent_tool::DeferredAgentTools> agent_tools_;
  std::unique_ptr<hostkit::Session> session_;
  long long chat_id_ = 0;
  std::vector<hostkit::Record> sentences_;
  std::size_t index_ = 0;
  // The first sentences, whose state the page started from: not answered.
  std::size_t answered_before_ = 0;
  bool answered_once_ = false;
};

}  // namespace

ChunkSource iter_nlchat_custom_view_content(const hostkit::Record& nl_chat_entity, PageOptions options) {
  auto state = std::make_shared<ChatPageState>(nl_chat_entity, std::move(options));
  return [state] { return state->next(); };
}

std::string get_nlchat_custom_view_content(const hostkit::Record& nl_chat_entity, PageOptions options) {
  ChunkSource source = iter_nlchat_custom_view_content(nl_chat_entity, std::move(options));
  std::string page;
  while (auto chunk = source()) page += *chunk;
  return page;
}

ChunkSource iter_nlchat_custom_view_content_joined(const hostkit::Record& nl_chat_entity, PageOptions options) {
  auto state = std::make_shared<ChatPageState>(nl_chat_entity, std::move(options));
  return [state] { return state->next_joined(); };
}

int open_page_sessions() { return g_open_sessions.load(); }

}  // namespace zembrota::answer_page
