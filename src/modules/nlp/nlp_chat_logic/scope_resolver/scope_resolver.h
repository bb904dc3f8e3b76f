// Chat scope: the host modules, database connectors and document sources to
// which a chat's answering is delimited. Only what the sentence reader needs
// is built so far: the scope's connectors and the connectors a stored answer
// ran on.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostkit/models.h"

namespace zembrota::scope_resolver {

struct ChatScope {
  // Module ids ("root.modules.folder"); empty: the chat restricts no module.
  std::vector<std::string> modules;
  // None: the chat restricts no connector; otherwise never empty.
  std::optional<std::set<long long>> db_connector_eids;
  std::vector<std::string> document_urls;
};

// The scope of the chat `entity` belongs to: an NLChat itself, or the first
// chat of an NLSentence. No chat, or no stored scope: no delimitation.
ChatScope resolve_chat_scope(const hostkit::Record& entity);

// The eid of the chat a sentence belongs to (the first one), or none.
std::optional<long long> chat_eid_of(const hostkit::Record& entity);

// The connectors a stored answer was answered against, read from the link
// table. Empty when the answer has no eid or the query fails (logged).
std::set<long long> resolve_nlanswer_db_connector_eids(const hostkit::Record& nlanswer);

}  // namespace zembrota::scope_resolver
