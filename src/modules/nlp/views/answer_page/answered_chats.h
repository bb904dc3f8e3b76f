// What a chat page carries from one sentence to the next, and the states of
// chats answered whole, kept for a while.
//
// A browser that shows a chat already asks for the sentences added since
// (PageOptions::after_sentence). Those build on the earlier ones (their
// datasets, sentence schemas, delimit structures and connector), which a page
// gets by answering them again: every stored query of the chat would run
// again for each new ask. So the page that answered every sentence of a chat
// leaves the state it reached here, and the next page of that chat that
// shows only later sentences starts from it instead.
//
// A kept state serves only a page whose earlier sentences are exactly those
// the state was reached with (the same records, field by field, with the same
// latest answers), on the same host database under the same configuration;
// it is taken out when used (the page that used it keeps its own state in
// turn). States live 15 minutes at most; the store keeps the 16 chats
// answered last, and drops the oldest while their tables hold more than two
// million cells together.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/views/answer_page/answering.h"

namespace zembrota::answer_page {

struct CarriedState {
  // The page's own pool; `pool` points into it, or into `own_frames` (a list
  // the answering entry handed back), so both travel with it.
  std::unique_ptr<dataset_pool::DatasetPool> own_pool;
  dataset_pool::DatasetSink pool = {};
  std::shared_ptr<dataset_pool::FrameList> own_frames;
  std::shared_ptr<SchemaGroups> sro_sentence_schemas;
  SvoStructures vorodov_svo_structures;
  std::optional<hostkit::Record> db_connector_entity;
};

// The sentences of chat `chat_eid` as a page compares them: every field of
// each record and the eid of its latest answer, in page order. Reads the
// answer links in `session`.
std::string answered_sentences_fingerprint(hostkit::Session& session, long long chat_eid,
                                          const std::vector<hostkit::Record>& sentences);
// The same fingerprint of the chat's sentences as they are stored now, read
// with their latest answers in one statement in `session`; none when the chat
// no longer holds exactly the sentences of `sentences` (by eid, in order).
std::optional<std::string> stored_sentences_fingerprint(hostkit::Session& session, long long chat_eid,
                                                        const std::vector<hostkit::Record>& sentences);

// Keeps `state`, reached by answering the sentences of `fingerprint`, as the
// state of chat `chat_eid` (replacing one kept before).
void keep_answered_chat(long long chat_eid, std::string fingerprint, CarriedState state);
// The kept state of chat `chat_eid` when it was reached with `fingerprint`,
// taken out of the store; none otherwise.
std::optional<CarriedState> take_answered_chat(long long chat_eid, const std::string& fingerprint);
// Drops every kept state.
void forget_answered_chats();

}  // namespace zembrota::answer_page
