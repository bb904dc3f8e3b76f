// The answer pages: a chat's stored sentences, or one sentence, answered and
// rendered as the HTML the host's user interface shows.
//
// A chat page is one pull source of text chunks (markers, sentence blocks),
// answered one sentence per step and carrying the chat-wide state (dataset
// pool, agent tools, sentence schemas, delimit structures, connector) from
// one sentence to the next. A sentence whose answering fails gets an error
// card; the page goes on with the next one on the state the earlier
// sentences left. The page holds its own database session from its second
// step until it ends or is destroyed, with no transaction open between steps.
//
// Endpoints reach these only through nl_facade.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/modules.h"

namespace zembrota::answer_page {

// A pull source: each call returns the next chunk, none at the end. After a
// step raised, or after the end, every call returns none. Destroying it
// (with its last copy) closes the page's session.
using ChunkSource = std::function<std::optional<std::string>()>;

struct PageOptions {
  // Host records the answers are to relate to (the record of the host page
  // the chat is shown in); handed unchanged to the answering entry.
  std::vector<hostkit::Record> target_entities = {};
  // The page blocks (result_views/page_blocks.h) the browser already holds:
  // left out of the page, which sends every other one once.
  std::set<std::string> blocks_in_browser = {};
  // For a browser that shows the chat already and adds what was asked since:
  // the sentences up to this eid are not sent (the separator before the
  // first one sent is). Later ones build on them: the page starts from the
  // state kept when a page answered exactly those (answered_chats.h), and
  // otherwise answers them again.
  std::optional<long long> after_sentence = std::nullopt;
  // The chat record was read for this page just before it (a route's): the
  // page's first answer takes the chat's scope from it rather than reading
  // the chat again; later answers read it afresh.
  bool chat_just_read = false;
};

// Does no work until pulled.
ChunkSource iter_nlchat_custom_view_content(const hostkit::Record& nl_chat_entity, PageOptions options = {});
// The same page for a network stream: the same text, in fewer and larger
// chunks. Each call returns the chunks iter_nlchat_custom_view_content would
// return one by one, joined from the one that needed work up to the next
// sentence to answer, so each costs one write to the client rather than
// several; the first call returns the stream-start marker alone. A failure
// comes after the chunks made before it, as there.
ChunkSource iter_nlchat_custom_view_content_joined(const hostkit::Record& nl_chat_entity, PageOptions options = {});
// Every chunk of iter_nlchat_custom_view_content joined.
std::string get_nlchat_custom_view_content(const hostkit::Record& nl_chat_entity, PageOptions options = {});

struct SentencePageOptions {
  bool results_only = false;  // the answer without the editable fields
  std::vector<hostkit::Record> target_entities = {};
};
std::string get_nlsentence_custom_view_content(const hostkit::Record& nl_sentence_entity,
                                               SentencePageOptions options = {});

// How many chat pages hold a database session right now (for checks that a
// page closes what it opened).
int open_page_sessions();

// The dotted module name and the module as it registers itself.
inline constexpr const char* kModuleName = "zembrota.modules.nlp.views.answer_page";
hostkit::ModuleInfo module_info();

}  // namespace zembrota::answer_page
