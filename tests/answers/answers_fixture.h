// A host database on SQLite with two chats' sentences and two registered
// connectors, and helpers to read what recording wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace zembrota::sro_query_builder::testing_answers {

// Gives each test its own SQLite file in a temporary directory, with tables for the host models
// and a few seed rows. SetUp captures the log, points the process-wide engine at the file, then
// creates and fills the tables, and TearDown undoes the global settings in turn. The query helpers
// open a fresh connection per call, so a test reads back only what was committed.
class HostDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink holds this fixture, so TearDown has to replace it before the log vector is
    // destroyed.
    hostkit::set_log_sink([this](int, const std::string& line, std::string_view) { log.push_back(line); });
    hostkit::db::configure_host_database("sqlite:///" + (dir.path() / "host.db").string());
    data_substrate::pn_reset_config_cache();
    hostkit::host_models();
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    // Commit before seeding: run() works through connections of its own.
    c->commit();
    // Sentences 10 and 11 carry the same text; 12 another one.
    run("INSERT INTO pn_nlchat (eid, nl_chat_name) VALUES (1, 'mine')");
    run("INSERT INTO pn_nlsentence (eid, nl_sentence, nl_sentence_language) VALUES (10, 'Show the orders.', 'en'), "
        "(11, 'Show the orders.', 'en'), (12, 'List customers', 'en')");
    run("INSERT INTO pn_dbconnector (eid, database_alias) VALUES (50, 'warehouse'), (51, 'crm')");
  }
  void TearDown() override {
    hostkit::db::configure_host_database("");
    data_substrate::pn_reset_config_cache();
    hostkit::set_log_sink({});
  }

  void run(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    c->execute(sql);
    c->commit();
  }
  std::vector<hostkit::db::Row> rows(const std::string& sql) {
    auto c = hostkit::db::get_engine()->connect();
    return c->execute(sql).rows;
  }
  // For aggregates only: at(0) throws when the query returns no row.
  long long count(const std::string& sql) { return rows(sql).at(0).at(0).as_int(); }
  // No row and a stored NULL both come back as a null Value.
  hostkit::Value cell(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() ? hostkit::Value() : r.at(0).at(0);
  }

  // The record carries nothing but its eid and is not read from the database, so it may name a row
  // that does not exist.
  static hostkit::Record record_of(const hostkit::Model& model, long long eid) {
    hostkit::Record r(model);
    r.set("eid", hostkit::Value(eid));
    return r;
  }
  static hostkit::Record sentence(long long eid) { return record_of(hostkit::host_models().NLSentence, eid); }
  static hostkit::Record connector(long long eid) { return record_of(hostkit::host_models().DbConnector, eid); }

  bool logged(const std::string& text) const {
    for (const auto& line : log)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  testsupport::TempDir dir;
  // Declared after dir, because its initializer reads dir.path(); destruction runs in reverse, so
  // the working directory is released before the directory goes.
  testsupport::ScopedCwd cwd{dir.path()};
  std::vector<std::string> log;
};

}  // namespace zembrota::sro_query_builder::testing_answers
