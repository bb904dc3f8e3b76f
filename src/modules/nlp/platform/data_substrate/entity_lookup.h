// Host records found from their id alone (through the legacy `entities`
// registry table), and the two readers of result tables for ids: which column
// labels name an entity type, and which cells hold an integer id.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "hostkit/models.h"
#include "hostkit/value.h"

namespace zembrota::data_substrate {

struct EntityLookupOptions {
  // The entity type names the record must belong to; "*" admits every type.
  std::set<std::string> of_entity_types = {"*"};
};

// The record whose id is `entity_eid` (an integer, or digit text, or a real
// truncated toward zero), or no value. Failures are logged and give no value.
std::optional<hostkit::Record> pn_obtain_entity_by_eid(const hostkit::Value& entity_eid,
                                                       const EntityLookupOptions& options = {});

// The type token of an entity-reference column label: a token, one or two
// underscores, then "id" or "eid", in any case ("HORSE__id" -> "HORSE",
// "order_item_id" -> "order_item"); no value for other labels.
std::optional<std::string> _parse_entity_type_from_column(const hostkit::Value& name);

// The integer id a table cell holds: integers, whole reals and digit texts;
// booleans, fractions, NaN and other texts give no value. Never throws.
std::optional<long long> _coerce_eid_value(const hostkit::Value& value);

}  // namespace zembrota::data_substrate
