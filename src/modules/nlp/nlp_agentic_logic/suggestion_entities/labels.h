// Display labels of the things suggested sentences name: host models and
// their fields as the host's pages show them (humanised, then translated),
// and the tables and columns of an external database connector (the
// schema row's own translation when it has a real one, else the raw name
// prettified). Connector names never go through the message catalogue.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrota::suggestion_entities {

// "OrderItem" -> "Order Item": a blank before every upper-case letter (the
// Unicode Uppercase property) that follows a character that is not one;
// nothing else changes ("HTTPServer", "Q3 Report", "my Model").
std::string _humanize_model_name(std::string_view name);

// "start_date" -> "Start Date": "_" becomes a blank, then title case (a
// character after a cased letter is lower-cased, any other one takes its full
// titlecase form: "o'brien" -> "O'Brien", "item2name" -> "Item2Name").
std::string _humanize_field_name(std::string_view name);

// Python's str.capitalize: the first character in its titlecase form, the
// rest lower-cased ("show Me" -> "Show me").
std::string capitalized(std::string_view text);

// The humanised name (model or field rule) in `locale`: the label the host's
// models declare for it (the one the schema, and so the parser, knows), else
// the message catalogue's translation, else the humanised text. No locale:
// the request's locale.
std::string _display_label(std::string_view raw_name, bool is_model, const std::optional<std::string>& locale);

// A connector name's label: `locale_name` when it is set and differs from the
// raw name, else the raw name with "_" and "-" as blanks, first letter upper
// case and the rest lower case ("order_id" -> "Order id").
std::string _connector_display_label(std::string_view raw_name, const std::optional<std::string>& locale_name);

// The translated description when not empty, else the raw one when not
// empty, else none.
std::optional<std::string> _connector_desc(const std::optional<std::string>& raw_desc,
                                           const std::optional<std::string>& locale_desc);

}  // namespace zembrota::suggestion_entities
