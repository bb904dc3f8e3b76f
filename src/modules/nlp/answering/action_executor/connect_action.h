// The connect action: the asks of a chat move to a registered database named
// in the sentence. For each name it finds a connector the request's user may
// use, reads that database's schema, announces the connection and hands the
// connector and schema back; for an action other than "connect" a language
// model also answers the sentence over that database.
//
// Rights: the request's user ("nlp_request_user") with the role "Admin" may
// use every registered connector, another user those of the chat's connector
// scope, no user none. Names match as pn_obtain_db_connector matches them
// (trimmed, case-insensitive part of the name or alias, lowest eid first),
// among the usable connectors only; "local_app_db" (or no name) is the host's
// own database. A name that finds no usable connector, or whose database
// cannot be read, is not connected and is named in the closing message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/llm_sql_chain.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::action_executor {

struct ConnectOptions {
  // Database names in sentence order; none: no names.
  std::optional<std::vector<std::string>> action_specifics = std::nullopt;
  bool execute_pn_commands = true;
  // The model of the answer step; none: the configured chat client.
  std::optional<provider_catalog::LlmClientPtr> llm_client = std::nullopt;
};

struct ConnectResult {
  // The connector of the last name connected and the schema read from it
  // (always the same connection); none when no name was connected.
  std::optional<data_substrate::DbConnector> DbConnector_entity;
  std::optional<Frame> db_schema_entity_types;
  std::optional<Frame> db_schema_entity_attributes;
  std::optional<Frame> db_schema_relations;
  std::string sentence_doc_as_html;
};

ConnectResult execute_connect_to_db_type_commands(
    const hostkit::View& self, const hostkit::Record& entity, const std::string& action_to_execute,
    const std::vector<svo_reader::SVO_sub_sentence_class>& SVO_sub_sentences_structures_in_a_sentence,
    const std::string& sentence_doc_as_html, const std::string& sentence_text, const std::string& locale,
    const ConnectOptions& options = {});

// The registered connectors the request's user may use (see above).
std::vector<data_substrate::DbConnector> connectors_usable_by_request_user(const hostkit::Record& entity);

}  // namespace zembrota::action_executor
