// The chat delimit context of one call of the answering entry: the SVO
// structures of the delimit sentences in force for the sentence being
// answered. It starts with the structures of the chat's earlier delimit
// sentences (as the caller hands them in); the native answering of a delimit
// sub-sentence extends it, the conversions read it, and the cascade snapshots
// it before a native attempt that may be repeated and restores it before the
// repeat.
//
// Every entry call owns one and hands it down explicitly: nothing of it is
// process-wide or request-wide, so a nested entry call (the native engine run
// as an agent's tool inside an answer) has its own and leaves the outer one
// untouched.
#pragma once

#include <vector>

#include "modules/nlp/native_road/svo_reader/svo_record.h"

namespace zembrota::ask_answerer {

using SVO_structures = std::vector<svo_reader::SVO_sub_sentence_class>;

class ChatDelimitContext {
 public:
  ChatDelimitContext() = default;
  explicit ChatDelimitContext(SVO_structures start) : items_(std::move(start)) {}

  // Replaces the whole content with a copy of `start` (an answering pass
  // starts from its attempt's structures).
  void reset(const SVO_structures& start) { items_ = start; }
  // The current structures, in order.
  const SVO_structures& read() const { return items_; }
  // Appends `more` at the end.
  void extend(const SVO_structures& more) { items_.insert(items_.end(), more.begin(), more.end()); }
  // A new list with the current structures.
  SVO_structures snapshot() const { return items_; }
  // Puts a snapshot back in place of the whole content.
  void restore(const SVO_structures& snapshot) { items_ = snapshot; }
  // The list itself, for the cascade, which reads, extends, snapshots and
  // restores it in place.
  SVO_structures* list() { return &items_; }

 private:
  SVO_structures items_;
};

}  // namespace zembrota::ask_answerer
