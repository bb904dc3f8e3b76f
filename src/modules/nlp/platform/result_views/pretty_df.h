// Result tables as display text for answer cards, details sections and chat
// answers: by default a styled HTML table (its own scoped style block, header
// and row headings, categorical colours, optional in-cell bars), the plain
// HTML table when no style is asked for, or a Markdown pipe table.
//
// Real numbers show with thousands separators and two decimals ("{:,.2f}") in
// every HTML form this returns; nothing is set process-wide, so other table
// exports of the process are not affected. Categorical colours come from a
// stable hash of the value: the same value has the same colour in every table
// and every run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::result_views {

struct PrettyDfOptions {
  // Numeric columns that get in-cell bars (also when show_bars is false).
  std::vector<std::string> include_bars_on_columns = {};
  // Round the numeric columns to two decimals.
  bool format_decimals = true;
  // With no bar columns given: bars on every numeric column.
  bool show_bars = false;
  std::string bars_color = "WhiteSmoke";
  // Keep only the first of several columns with the same name.
  bool remove_duplicate_columns = true;
  // "pretty_df_with_bars", "color_code_categorical_columns_background",
  // "color_code_categorical_columns_text"; a set naming none of them gives the
  // plain HTML table.
  std::set<std::string> df_styles_to_apply = {"pretty_df_with_bars", "color_code_categorical_columns_text"};
  // Exactly "HTML" gives HTML; anything else Markdown.
  std::string output_format = "HTML";
  // The row labels in the plain HTML and Markdown forms.
  bool keep_index = false;
  // Column names replaced by their display names.
  bool reformat_column_names = false;
};

// Never fails on a style: what cannot be styled (a bar on a text column, an
// unusable colour) comes back as the plain table.
std::string pn_pretty_df(const Frame& df_to_format, const PrettyDfOptions& options = {});

// Light when the HLS lightness of "#rrggbb" (any number of leading "#") is
// above one half; throws std::invalid_argument for fewer than six hex digits.
bool is_light_color(std::string_view hex_color);
// "black" on a light colour, else "white".
std::string get_contrast_color(std::string_view hex_color);

// One CSS declaration per cell of a column, in row order: every distinct
// value of a non-numeric column gets its colour (background with contrasting
// text, or text colour); numeric columns get empty declarations.
std::vector<std::string> color_df_categorical_background(const std::vector<hostkit::Value>& series);
std::vector<std::string> color_df_categorical_text(const std::vector<hostkit::Value>& series);

// The display name of a column label: identifier-style labels (with "_" or
// "-", or all capitals) become sentence case; a catalogue entry for the
// label itself, else for that text, wins.
std::string pn_humanize_column_name(std::string_view column_name);

}  // namespace zembrota::result_views
