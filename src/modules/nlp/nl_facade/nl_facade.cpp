#include "modules/nlp/nl_facade/nl_facade.h"

#include <memory>

#include "hostkit/context.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"

namespace zembrota::nl_facade {
namespace {

// Binds the answer page on first use; the module loader keeps a module that
// loaded and forgets one whose load failed.
void bind_answer_page() { hostkit::load_module(answer_page::kModuleName); }

// The stream behind start_nlchat_content_stream: the first chunk, taken
// before the response, then the chat page's own chunks.
struct RunningStream {
  hostkit::Context context;
  std::optional<std::string> first;
  ChunkSource rest;

  std::optional<std::string> next() {
    if (first) {
      std::optional<std::string> chunk = std::move(first);
      first.reset();
      return chunk;
    }
    if (!rest) return std::nullopt;
    try {
      auto chunk = context.call([this] { return rest(); });
      if (!chunk) rest = nullptr;
      return chunk;
    } catch (const std::exception& e) {
      rest = nullptr;  // destroys the page: its session closes now
      hostkit::pn_log(1, {"stream_nlchat_content: the chat page failed mid-stream:", e.what()});
      hostkit::pn_log(1, answer_page::traceback_text(e));
      return context.call([&] {
        return std::string(kStreamErrorMarker) + answer_page::_render_sentence_error_card(hostkit::Value(), &e);
      });
    }
  }
};

}  // namespace

std::string get_nlchat_custom_view_content(const hostkit::Record& nl_chat, hostkit::Session* /*session*/,
                                           std::vector<hostkit::Record> target_entities) {
  bind_answer_page();
  return answer_page::get_nlchat_custom_view_content(nl_chat, {.target_entities = std::move(target_entities)});
}

namespace {

using PageIterator = ChunkSource (*)(const hostkit::Record&, answer_page::PageOptions);

// A chat page that binds the answer page and starts `iterate` on its first pull.
ChunkSource lazy_chat_page(PageIterator iterate, const hostkit::Record& nl_chat, answer_page::PageOptions options) {
  struct Lazy {
    hostkit::Record chat;
    answer_page::PageOptions options;
    ChunkSource page;
  };
  auto lazy = std::make_shared<Lazy>(Lazy{nl_chat, std::move(options), nullptr});
  return [lazy, iterate]() -> std::optional<std::string> {
    if (!lazy->page) {
      bind_answer_page();
      lazy->page = iterate(lazy->chat, lazy->options);
    }
    return lazy->page();
  };
}

}  // namespace

ChunkSource get_nlchat_custom_view_content_stream(const hostkit::Record& nl_chat, hostkit::Session* /*session*/,
                                                  std::vector<hostkit::Record> target_entities) {
  return lazy_chat_page(&answer_page::iter_nlchat_custom_view_content, nl_chat,
                        {.target_entities = std::move(target_entities)});
}

std::string get_nlsentence_custom_view_content(const hostkit::Record& sentence, hostkit::Session* /*session*/,
                                               bool results_only, std::vector<hostkit::Record> target_entities) {
  bind_answer_page();
  return answer_page::get_nlsentence_custom_view_content(
      sentence, {.results_only = results_only, .target_entities = std::move(target_entities)});
}

hostkit::http::Response start_nlchat_content_stream(const hostkit::Record& nl_chat, hostkit::Session* /*session*/,
                                                    std::vector<hostkit::Record> target_entities,
                                                    ChatStreamOptions options) {
  auto running = std::make_shared<RunningStream>(RunningStream{hostkit::Context::capture(), std::nullopt, nullptr});
  // The same chunks as get_nlchat_custom_view_content_stream's, joined where
  // they are made back to back: each costs a write to the client.
  running->rest = lazy_chat_page(&answer_page::iter_nlchat_custom_view_content_joined, nl_chat,
                                 {.target_entities = std::move(target_entities),
                                  .blocks_in_browser = std::move(options.blocks_in_browser),
                                  .after_sentence = options.after_sentence,
                                  .chat_just_read = options.chat_just_read});
  running->first = running->rest();
  if (!running->first) running->rest = nullptr;
  hostkit::http::Response response;
  response.status = 200;
  response.content_type = "text/html";
  response.headers = {{"Cache-Control", "no-cache"}, {"X-Accel-Buffering", "no"}};
  response.stream = [running] { return running->next(); };
  return response;
}

}  // namespace zembrota::nl_facade
