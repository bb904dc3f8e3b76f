// The host's NL data model (chats, sentences, answers, database connectors and
// the link tables between them) and its users. Registered in the model
// registry on first use of host_models().
#pragma once

#include "hostkit/models.h"

namespace hostkit {

struct HostModels {
  const Model& User;
  const Model& NLChat;
  const Model& NLSentence;
  const Model& NLAnswer;
  const Model& DbConnector;
  const Model& has_nl_sentence;             // chat -> sentence
  const Model& is_interpreted_as;           // sentence -> answer
  const Model& connects_via_db_connection;  // answer -> connector
  const Model& nlsentence_is_limited_to;    // sentence -> entity type it is limited to
};

// Registers the models once (thread-safe) and returns them.
const HostModels& host_models();

}  // namespace hostkit
