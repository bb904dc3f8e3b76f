// Entity ids in result tables replaced by the titles of their records, so
// charts group by names and tables read well; and ORM entity columns turned
// into links to the records' pages.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

class PN_Rset;

// Column label -> entity type (model class name), in column order.
using EntityTypeMap = std::vector<std::pair<std::string, std::string>>;

struct EntityTitlesResult {
  std::optional<Frame> table;  // no value when no table was given
  EntityTypeMap entity_type_map;
};

// The titles (hostkit::build_model_str_label) of the records of `model` with
// these ids, read through `session` by its primary key a few hundred ids per
// query. Every id of a query that ran maps to its record's title, or to none
// when no record has it; the ids of a query that failed are left out (the
// failed statement's transaction rolled back). Within a read scope
// (ReadConnectionScope) a record whose title was read is not read again; on
// an SQLite host the titles are also kept across scopes while the model's
// table is unchanged (its change count, table_changes.h).
std::map<long long, std::optional<std::string>> pn_fetch_record_titles(hostkit::Session& session,
                                                                       const hostkit::Model& model,
                                                                       const std::set<long long>& ids);

// Each entity-reference column ("<type>_id", "<type>__eid", ...) whose type
// names a host model gets its ids replaced by record titles (in `rset_df`
// itself, under the old label) and, in the returned table, the model's class
// name as its label. `rset` is accepted and not consulted. A failure while
// resolving is logged; the columns converted so far keep their titles.
EntityTitlesResult replace_df_values_with_rset_entity_names(Frame* rset_df, const PN_Rset* rset = nullptr);
// The same for a frame of the caller's own, which becomes the returned table
// (no copy of its rows).
EntityTitlesResult titled_entity_columns(Frame df);

// A copy of `df` in which the cells of every "<Model>_entity" column become
// links "<a href="/<model>/show/<eid>">title</a>" to the records.
Frame replace_df_values_with_entity_names(const Frame& df, bool create_entity_hyperlink = true);

// The dashboard renderer's hook on raw rows: the rows come back unchanged.
// They are taken by value, so that a caller handing over its rows (moved)
// has them back without a copy.
std::vector<std::vector<hostkit::Value>> replace_query_results_with_object_labels(
    const std::optional<std::string>& sql_statement = std::nullopt,
    const std::optional<std::vector<std::string>>& sql_columns = std::nullopt,
    std::optional<std::vector<std::vector<hostkit::Value>>> sql_rows = std::nullopt);

}  // namespace zembrota::data_substrate
