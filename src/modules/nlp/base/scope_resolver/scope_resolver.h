// Chat scope: the host modules, database connectors and document sources to
// which a chat's answering is delimited. The scope belongs to the chat: a
// sentence is answered with the scope of its (first) chat, read afresh at the
// moment of use, so a scope saved through the chat's scope route applies to
// the next sentence answered.
//
// Stored form: the chat columns scope_modules, scope_db_connector_eids and
// scope_document_urls, each NULL (not delimited) or the JSON text of a list
// (module ids and URLs as strings, connector eids as numbers).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/models.h"

namespace zembrota::scope_resolver {

struct ChatScope {
  // Each set: absent = that source type is not delimited; present = only its
  // members are allowed (a present empty set allows none of them).
  std::optional<std::set<std::string>> modules = std::nullopt;       // "root.modules.folder"
  std::optional<std::set<std::int64_t>> db_connector_eids = std::nullopt;
  std::optional<std::set<std::string>> document_urls = std::nullopt;

  // True when no source type is delimited.
  bool is_empty() const { return !modules && !db_connector_eids && !document_urls; }
  friend bool operator==(const ChatScope&, const ChatScope&) = default;
};

// The list a scope column holds; none for NULL, empty text, text that is not
// JSON, and JSON that is false-y (an empty list, 0, "", null, ...). JSON that
// is true-y but not a list of scalars (a number, a string, an object, a list
// holding lists or objects) is no delimitation either: none, with
// `not_a_list` set so that the caller can say so.
std::optional<nlohmann::json> _load_scope_json(const hostkit::Value& raw, bool* not_a_list = nullptr);

// The scope of the chat `entity` belongs to: an NLChat itself, or the first
// chat of an NLSentence. No chat or no stored scope: nothing is delimited. A
// column that holds a value other than a list is read as not delimited and
// logged once per chat and column; it never fails the chat.
ChatScope resolve_chat_scope(const hostkit::Record& entity);

// The eid of the chat a sentence belongs to (the first one), or none.
std::optional<long long> chat_eid_of(const hostkit::Record& entity);

// While one lives on a thread (an ask being answered), chat_eid_of reads the
// chat of each sentence once and answers again from what it read: the ask
// sees one chat for its sentence, at the cost of one query. Only a chat that
// was found is kept (a sentence linked during the ask is looked up then).
class ChatOfSentenceMemo {
 public:
  ChatOfSentenceMemo();
  ~ChatOfSentenceMemo();
  ChatOfSentenceMemo(const ChatOfSentenceMemo&) = delete;
  ChatOfSentenceMemo& operator=(const ChatOfSentenceMemo&) = delete;

 private:
  friend std::optional<long long> chat_eid_of(const hostkit::Record& entity);
  ChatOfSentenceMemo* previous_;
  std::vector<std::pair<long long, long long>> chats_;  // sentence eid, chat eid
};

// While one lives on a thread, resolve_chat_scope takes the scope of the chat
// it holds from that record instead of reading the chat again: a caller that
// has just read the chat (a chat page about to answer a sentence) spares the
// second read. It holds the chat as read then: give it only for an answer
// that starts right after that read, so that a scope saved later still
// applies to the next sentence answered. A sentence whose (first) chat is
// another chat reads that chat as before.
class ChatJustRead {
 public:
  explicit ChatJustRead(const hostkit::Record& chat);
  ~ChatJustRead();
  ChatJustRead(const ChatJustRead&) = delete;
  ChatJustRead& operator=(const ChatJustRead&) = delete;

 private:
  friend ChatScope resolve_chat_scope(const hostkit::Record& entity);
  ChatJustRead* previous_;
  const hostkit::Record& chat_;
};

// The connectors a stored answer was answered against, read from the link
// table. Empty when the answer has no eid or the query fails (logged).
std::set<long long> resolve_nlanswer_db_connector_eids(const hostkit::Record& nlanswer);

// ---------------------------------------------------------------- modules

// The module id of a dotted module path: its first three segments
// ("app.modules.sales.models" -> "app.modules.sales"); a path of three
// segments or fewer comes back unchanged.
std::string canonical_module_id(std::string_view dotted_path);

// The module ids a chat can be delimited to, with repetitions, in scan order:
// the system's own modules (registered under "zembrota.modules."), then for
// each host prefix (ZEMBROTA_EXTRA_MODULE_PREFIXES, comma-separated; when it
// names none, "app.modules" if the working directory or its "backend" folder
// holds app/modules) the prefix plus each registered module, model module
// path and sub-folder found under it. Names starting with "_" are skipped.
// Only names are read: no code is loaded, from the working directory or any
// path. A prefix whose folder cannot be read is logged
// ("scope_resolver: failed to scan <prefix>: <error>") and the scan goes on.
std::vector<std::string> _iter_module_prefixes();

// The display label of a module id: its last segment, "_" as blanks, in
// title case ("exception_alert" -> "Exception Alert"), translated.
std::string _module_label(const std::string& module_id);

struct ModuleEntry {
  std::string id;
  std::string label;
  friend bool operator==(const ModuleEntry&, const ModuleEntry&) = default;
};
// Every selectable module once, ordered by id (byte order).
std::vector<ModuleEntry> list_available_modules();

}  // namespace zembrota::scope_resolver
