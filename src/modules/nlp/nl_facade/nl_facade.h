// The one way the HTTP endpoints reach the answer pages. Each operation
// loads the answer_page module by name on its first use (a failed load is
// not remembered: the next call tries again), so loading the endpoints does
// not load the answering engine. The session arguments are the caller's and
// are not used: the pages open their own.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"

namespace zembrota::nl_facade {

using ChunkSource = std::function<std::optional<std::string>()>;

// The whole chat page.
std::string get_nlchat_custom_view_content(const hostkit::Record& nl_chat, hostkit::Session* session,
                                           std::vector<hostkit::Record> target_entities = {});

// The chat page's chunks, unchanged; creating it loads and answers nothing,
// the first pull loads the answer page and starts the chat's page.
// Destroying it destroys the chat's page (and closes its session).
ChunkSource get_nlchat_custom_view_content_stream(const hostkit::Record& nl_chat, hostkit::Session* session,
                                                  std::vector<hostkit::Record> target_entities = {});

// One sentence's page.
std::string get_nlsentence_custom_view_content(const hostkit::Record& sentence, hostkit::Session* session,
                                               bool results_only = false,
                                               std::vector<hostkit::Record> target_entities = {});

// For the streaming route: runs the chat page's first step now, before
// anything is sent, so that a failure there (settings) reaches the caller as
// an exception (answered 500) rather than after a 200. The response streams
// "text/html" without caching; every later step runs in the context of this
// call (locale, user), and a step that fails mid-stream is logged and ends
// the body with "<!--pn-stream-error-->" and the error card.
//
// A browser that shows the chat already names the blocks it holds and the
// last sentence it shows: the stream then leaves those blocks out and sends
// only the sentences after that one.
struct ChatStreamOptions {
  std::set<std::string> blocks_in_browser = {};
  std::optional<long long> after_sentence = std::nullopt;
  // `nl_chat` was read for this stream just before (answer_page::PageOptions).
  bool chat_just_read = false;
};
hostkit::http::Response start_nlchat_content_stream(const hostkit::Record& nl_chat, hostkit::Session* session,
                                                    std::vector<hostkit::Record> target_entities = {},
                                                    ChatStreamOptions options = {});

// The marker that ends a stream cut by a failure.
inline constexpr const char* kStreamErrorMarker = "<!--pn-stream-error-->";

}  // namespace zembrota::nl_facade
