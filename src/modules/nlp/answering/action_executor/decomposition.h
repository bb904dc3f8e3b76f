// The decomposition view: every record found in a result set, followed by the
// records that belong to it through the composite ("child") relations of the
// data schema, each group of children in an open "Show/Hide breakdown"
// section. Works on the host's records: "identity" is the record itself,
// "is_instance_of" a row whose third cell is its model's class name, and
// every other relation follows the model's foreign keys and link tables.
#pragma once

#include <string>
#include <string_view>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

// The records related to `record` through `relation_name` ("identity",
// "is_instance_of", a relationship name or target class of its model, or a
// link model's class name), the record playing `role` ("subject": from it,
// "object": towards it). An unknown relation gives an empty result set.
data_substrate::PN_Rset related(const hostkit::Record& record, std::string_view relation_name,
                                std::string_view role = "subject");

// The HTML of the decomposition; also written through `view.w` when
// `show_decomposition` is true. `entity` is the sentence record (its three
// view-type fields choose each table's view type).
std::string show_decomposition(const hostkit::View& view, const hostkit::Record& entity,
                               const data_substrate::PN_Rset& resulting_rset, const Frame& schema_relations,
                               bool show_decomposition = false);

}  // namespace zembrota::action_executor
