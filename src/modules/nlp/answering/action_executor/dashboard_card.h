// The card action's question on the reporting server: what one sentence
// schema asks to be saved there, its creation with the announcement on the
// page, and the page's note for a card made when the question was first
// asked.
#pragma once

#include <string>
#include <vector>

#include "hostkit/value.h"
#include "hostkit/view.h"

namespace zembrota::action_executor {

struct DashboardCardRequest {
  std::string query;                           // the schema's command
  std::vector<std::string> chart_types;        // never empty ("bar" when none was named)
  std::string query_name;                      // the record's display name and the schema's position from 1
  std::string query_description;               // its description, " : ", its question
  hostkit::Value database_analytical_db_id;    // the connector's id on the reporting server, or none
};

// Saves the question on the reporting server and announces it through the
// view's writer with a link to it. The server's errors reach the caller
// before anything is written.
void create_dashboard_query_card(const hostkit::View& self, const DashboardCardRequest& card);

// A question asked again (its stored answer reused): its card was made the
// first time and is not made again; the page says so.
void announce_dashboard_query_card_made_before(const hostkit::View& self, const DashboardCardRequest& card);

}  // namespace zembrota::action_executor
