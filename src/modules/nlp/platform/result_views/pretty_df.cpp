/*
 * Turns a data frame into an HTML or Markdown table, with optional bars and colours. pn_pretty_df
 * first runs prepare, which settles the columns, their names and the rounding, and then styled,
 * which works on that prepared frame. Each style yields one CSS declaration text per row of a
 * column; StyledTable gathers them by cell, and render_styled writes them as rules bound to the
 * table's id. With no known style requested, or when styling throws, plain writes the table.
 * Colours come from a hash of the value, so equal values share a colour across columns and runs.
 */
#include "modules/nlp/platform/result_views/pretty_df.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/result_tables.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/number_text.h"
#include "modules/nlp/platform/result_views/widget_ids.h"

namespace zembrota::result_views {
namespace {

using hostkit::Value;

// ------------------------------------------------------------ colours

// FNV-1a over a tag and the text of a value: stable across runs, equal for
// values Python calls equal (1, 1.0 and True share the numeric tag).
std::uint64_t stable_hash(const Value& v) {
  std::string key;
  // Every number goes through a double, so large integers that round to the same double share a
  // colour. The kind's number in the other keys keeps a text apart from a value of another kind
  // that prints alike.
  if (v.is_number()) key = "n:" + compat::float_repr(v.number());
  else key = std::to_string(static_cast<int>(v.kind())) + ":" + compat::py_str(v);
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// The low 24 bits, padded with zeros to the six digits is_light_color insists on: 0xabc becomes
// "000abc". The "#" is left to the caller.
std::string hex6(const Value& key) { return fmt::format("{:06x}", stable_hash(key) & 0xFFFFFF); }

// A column counts as numeric when every present value is a number (booleans
// included), as the data-frame library judges a column's type.
bool numeric_series(const std::vector<Value>& series) {
  // An empty column, or one with nothing but missing values, counts as numeric too and so gets no
  // category colours.
  return std::all_of(series.begin(), series.end(), [](const Value& v) { return is_missing(v) || v.is_number(); });
}

// The colour keys of the cells: text forms when the first value is a text,
// the values themselves in another non-numeric column, none in a numeric one.
std::optional<std::vector<Value>> categorical_keys(const std::vector<Value>& series) {
  // The first cell alone decides: in a column that starts with a text, a later number 1 is keyed
  // as the text "1" and shares its colour. The result has one key per cell, missing ones included,
  // because the styles are matched to rows by position.
  if (!series.empty() && series.front().is_text()) {
    std::vector<Value> keys;
    for (const auto& v : series) keys.emplace_back(v.is_text() ? v.as_text() : compat::py_str(v));
    return keys;
  }
  if (numeric_series(series)) return std::nullopt;
  return series;
}

std::vector<std::string> categorical_styles(const std::vector<Value>& series, bool background) {
  const auto keys = categorical_keys(series);
  // A numeric column yields one empty text per row, which StyledTable::add skips.
  if (!keys) return std::vector<std::string>(series.size());
  std::vector<std::string> styles;
  styles.reserve(series.size());
  for (const auto& key : *keys) {
    const std::string digits = hex6(key);
    // The digits also choose the text colour: "1f3a5c" has a lightness of about 0.24, so its text
    // is white.
    if (background) styles.push_back("background-color: #" + digits + "; color: " + get_contrast_color(digits));
    else styles.push_back("color: #" + digits + ";");
  }
  return styles;
}

// ------------------------------------------------------------ column names

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    UChar32 c;
    // U8_NEXT moves the index past the character it reads and gives a negative value for malformed
    // bytes, which become U+FFFD here.
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, n, c);
    out.push_back(c < 0 ? 0xFFFD : static_cast<char32_t>(c));
  }
  return out;
}

// Tells names made for machines from labels made for readers. An underscore or hyphen is enough;
// otherwise all characters must be letters, none lower or title case and at least one upper case.
// "SHIPMENT" passes, "Shipment" and "ORDER2" do not, and neither does a word in a script without
// case.
bool identifier_style(std::string_view label) {
  if (label.find('_') != std::string_view::npos || label.find('-') != std::string_view::npos) return true;
  const auto chars = code_points(label);
  if (chars.empty()) return false;
  bool cased = false;
  for (char32_t c : chars) {
    if (!u_isalpha(static_cast<UChar32>(c))) return false;
    if (u_islower(static_cast<UChar32>(c)) || u_istitle(static_cast<UChar32>(c))) return false;
    if (u_isupper(static_cast<UChar32>(c))) cased = true;
  }
  return cased;
}

// ------------------------------------------------------------ the styled table

struct StyledTable {
  // Held by reference, so the frame must outlive this object.
  const Frame& frame;
  std::string id;
  // Turns on the fixed rules for headings, hover and padding; only the bars style sets it.
  bool table_styles = false;
  std::vector<std::vector<std::string>> cell_styles;  // [column][row] declarations

  // Appends one style's declarations to a column's cells. Several styles may add to the same cell,
  // so a missing semicolon is put between them, and where two set the same property CSS lets the
  // later one win. The grid must already have the frame's size.
  void add(std::size_t column, const std::vector<std::string>& styles) {
    for (std::size_t r = 0; r < styles.size(); ++r) {
      if (styles[r].empty() || styles[r] == ";") continue;
      std::string& cell = cell_styles[column][r];
      if (!cell.empty() && cell.back() != ';') cell += ';';
      cell += (cell.empty() ? "" : " ") + styles[r];
    }
  }
};

// The bar colour goes into the style sheet as it stands, so only hex digits, a plain word or an
// rgb or hsl form passes; a semicolon or brace would end the declaration or rule early.
const Regex& usable_color() {
  static const Regex pattern(R"(^(#[0-9A-Fa-f]{3,8}|[A-Za-z]+|(rgb|rgba|hsl|hsla)\([0-9.,%\s]+\))$)");
  return pattern;
}

// Bars that grow from zero, left for negative and right for positive values,
// scaled to the column's range.
std::vector<std::string> bar_styles(const std::vector<Value>& series, const std::string& color) {
  // Starting both ends at 0 keeps zero inside the range, so a column of 20 to 100 has bars
  // measured from 0, not from 20.
  double lo = 0, hi = 0;
  for (const auto& v : series) {
    if (is_missing(v)) continue;
    // Booleans are refused here although numeric_series accepts them. The exception costs the
    // table all of its styles, not just this column's bars.
    if (!v.is_int() && !v.is_real()) throw std::invalid_argument("bars need a numeric column");
    lo = std::min(lo, v.number());
    hi = std::max(hi, v.number());
  }
  std::vector<std::string> styles(series.size());
  // With no cells, or only zeros and missing values, there is no range to divide by and the cells
  // stay unstyled.
  if (!(hi > lo)) return styles;
  const double zero = lo < 0 ? -lo / (hi - lo) * 100 : 0.0;  // never "-0.0%"
  for (std::size_t r = 0; r < series.size(); ++r) {
    if (is_missing(series[r])) continue;
    // With a range of -50 to 150, zero lies at 25%: the value 100 ends at 75% and its bar covers
    // 25% to 75%, while -50 ends at 0% and covers 0% to 25%.
    const double end = (series[r].number() - lo) / (hi - lo) * 100;
    const double from = std::min(zero, end), to = std::max(zero, end);
    // Each edge is named twice, once for either colour, which makes a sharp border instead of a
    // blend.
    styles[r] = fmt::format("width: 10em; background: linear-gradient(90deg, transparent {:.1f}%, {} {:.1f}%, {} {:.1f}%, "
                            "transparent {:.1f}%);",
                            from, color, from, color, to, to);
  }
  return styles;
}

std::string display(const Value& v) {
  // Reals are shown with two decimals and comma groups in every locale; integers are printed
  // without groups.
  if (v.is_real()) return format_grouped_fixed(v.as_real(), 2);
  return compat::py_str(v);
}

// Writes the style sheet and then the table. The selectors name cells by id, so the pattern used
// for the rules and the one used for the td elements must change together.
std::string render_styled(const StyledTable& t) {
  const Frame& f = t.frame;
  const std::string& id = t.id;
  std::string css = "<style type=\"text/css\">\n";
  if (t.table_styles) {
    css += "#" + id + " td:hover { background-color: #ffffb3; }\n";
    css += "#" + id + " .index_name { font:helvetica; font-style: italic; background-color: #509EE333; color: #006E80; "
           "font-weight:normal; align:left ; }\n";
    css += "#" + id + " th:not(.index_name) { background-color: #509EE333; color: #27537A; border-left: 10px solid "
           "transparent; text-align: left; }\n";
    css += "#" + id + " th.rblank { background-color: transparent; }\n";
    css += "#" + id + " td { padding-left: 5px; padding-right: 5px; text-align: left; background-color: transparent; }\n";
    css += "#" + id + " th.row_heading { background-color: #F9FFFF; }\n";
  }
  // Cells that carry the same declarations share one rule.
  std::vector<std::pair<std::string, std::vector<std::string>>> rules;
  // Maps a declaration text to its position in the list of rules. The list keeps the order of
  // first use, row by row, and a position stays valid when the list grows, as a pointer into it
  // might not.
  std::map<std::string, std::size_t> rule_of;
  for (std::size_t r = 0; r < f.rows(); ++r)
    for (std::size_t c = 0; c < f.cols(); ++c) {
      // The styles are stored by column and then row, while the ids name the row first.
      const std::string& decl = t.cell_styles[c][r];
      if (decl.empty()) continue;
      auto [it, added] = rule_of.emplace(decl, rules.size());
      if (added) rules.push_back({decl, {}});
      rules[it->second].second.push_back(fmt::format("#{}_row{}_col{}", id, r, c));
    }
  for (const auto& [decl, cells] : rules) {
    std::string selectors;
    for (const auto& s : cells) selectors += (selectors.empty() ? "" : ", ") + s;
    css += selectors + " { " + decl + " }\n";
  }
  css += "</style>\n";

  std::string html = "<table id=\"" + id + "\">\n<thead>\n<tr>\n<th class=\"blank level0\" >&nbsp;</th>\n";
  for (std::size_t c = 0; c < f.cols(); ++c)
    html += fmt::format("<th id=\"{}_level0_col{}\" class=\"col_heading level0 col{}\" >{}</th>\n", id, c, c,
                        compat::html_escape(f.column_names()[c]));
  html += "</tr>\n";
  // A named index gets a second heading row, with a blank cell under each column so that the
  // columns stay aligned.
  if (!f.index_name().empty())
    html += "<tr>\n<th class=\"index_name level0\" >" + compat::html_escape(f.index_name()) + "</th>\n" +
            [&] {
              std::string blanks;
              for (std::size_t c = 0; c < f.cols(); ++c) blanks += fmt::format("<th class=\"blank col{}\" >&nbsp;</th>\n", c);
              return blanks;
            }() +
            "</tr>\n";
  html += "</thead>\n<tbody>\n";
  // Row labels are written on this path without consulting keep_index, which plain reads.
  for (std::size_t r = 0; r < f.rows(); ++r) {
    html += fmt::format("<tr>\n<th id=\"{}_level0_row{}\" class=\"row_heading level0 row{}\" >{}</th>\n", id, r, r,
                        compat::html_escape(compat::py_str(f.index()[r])));
    for (std::size_t c = 0; c < f.cols(); ++c)
      html += fmt::format("<td id=\"{}_row{}_col{}\" class=\"data row{} col{}\" >{}</td>\n", id, r, c, r, c,
                          compat::html_escape(display(f.column_at(c)[r])));
    html += "</tr>\n";
  }
  return css + html + "</tbody>\n</table>\n";
}

std::string plain(const Frame& frame, const PrettyDfOptions& o) {
  // Any format other than "HTML" gives Markdown. The two decimals are passed for HTML only;
  // Markdown shows the values as prepare left them.
  if (o.output_format == "HTML")
    return frame.to_html({.index = o.keep_index, .float_format = [](double v) { return format_grouped_fixed(v, 2); }});
  return frame.to_markdown({.index = o.keep_index});
}

Frame prepare(const Frame& df, const PrettyDfOptions& o) {
  // Duplicate columns go first, while the original names still stand. Rounding comes after
  // renaming and therefore has to name its columns from the renamed frame.
  Frame prepared = o.remove_duplicate_columns ? df.drop_duplicate_columns() : df;
  if (o.reformat_column_names) {
    std::map<std::string, std::string> names;
    for (const auto& name : prepared.column_names()) names[name] = pn_humanize_column_name(name);
    prepared = prepared.rename(names);
  }
  if (o.format_decimals) {
    std::vector<std::string> numeric;
    for (std::size_t c = 0; c < prepared.cols(); ++c)
      if (numeric_series(prepared.column_at(c))) numeric.push_back(prepared.column_names()[c]);
    if (!numeric.empty()) prepared = prepared.round(2, numeric);
  }
  return prepared;
}

// Applies the requested styles in a fixed order, whatever order the options list them in. Unknown
// style names are ignored.
std::string styled(const Frame& frame, const PrettyDfOptions& o) {
  const auto& styles = o.df_styles_to_apply;
  std::optional<StyledTable> table;
  // Creates the table at the first style that needs it, so that a plain table uses up no widget
  // id, and later styles add to the same one.
  auto make = [&] {
    if (!table) table.emplace(StyledTable{frame, next_widget_id("T_"), false,
                                          std::vector<std::vector<std::string>>(frame.cols(), std::vector<std::string>(frame.rows()))});
  };
  if (styles.count("pretty_df_with_bars")) {
    make();
    // A given list of columns takes precedence; show_bars matters only when that list is empty,
    // and then selects every numeric column. The names are looked up in the prepared frame, so
    // they are the ones after humanizing.
    std::vector<std::string> bars = o.include_bars_on_columns;
    if (bars.empty() && o.show_bars)
      for (const auto& name : frame.column_names())
        if (frame.is_numeric_column(name)) bars.push_back(name);
    if (!bars.empty()) {
      if (!usable_color().fullmatch(o.bars_color)) throw std::invalid_argument("unusable bar colour");
      for (const auto& name : bars) {
        // An unknown name is turned into the column count, a position no column has, and reported
        // on the next line.
        const std::size_t c = frame.column_position(name).value_or(frame.cols());
        if (c >= frame.cols()) throw std::out_of_range("no bar column '" + name + "'");
        table->add(c, bar_styles(frame.column_at(c), o.bars_color));
      }
    }
    table->table_styles = true;
  }
  if (styles.count("color_code_categorical_columns_background")) {
    make();
    // Numeric columns come back with empty styles, so their bars are left alone.
    for (std::size_t c = 0; c < frame.cols(); ++c) table->add(c, color_df_categorical_background(frame.column_at(c)));
  }
  if (styles.count("color_code_categorical_columns_text")) {
    make();
    for (std::size_t c = 0; c < frame.cols(); ++c) table->add(c, color_df_categorical_text(frame.column_at(c)));
  }
  if (!table) return plain(frame, o);
  // Thrown on purpose for the caller: pn_pretty_df catches it and writes the plain Markdown table.
  if (o.output_format != "HTML") throw std::invalid_argument("a styled table has no Markdown form");
  return render_styled(*table);
}

}  // namespace

bool is_light_color(std::string_view hex_color) {
  // Leading "#" signs are optional, and digits after the sixth, such as an alpha pair, are not
  // read.
  std::size_t start = hex_color.find_first_not_of('#');
  if (start == std::string_view::npos || hex_color.size() - start < 6)
    throw std::invalid_argument("not a six-digit colour: '" + std::string(hex_color) + "'");
  double channel[3];
  for (int i = 0; i < 3; ++i) {
    const std::string pair(hex_color.substr(start + 2 * static_cast<std::size_t>(i), 2));
    // Both characters are checked because stoi alone would accept "1g" as 1 and "+5" as 5.
    if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
      throw std::invalid_argument("not a hexadecimal colour: '" + std::string(hex_color) + "'");
    channel[i] = std::stoi(pair, nullptr, 16) / 255.0;
  }
  // This is the lightness of the HSL model, the mean of the strongest and weakest channel.
  // "ff8080" gives about 0.75 and is light; "ffff00" gives exactly 0.5 and is not, so it gets
  // white text.
  const double lightness = (std::max({channel[0], channel[1], channel[2]}) + std::min({channel[0], channel[1], channel[2]})) / 2;
  return lightness > 0.5;
}

std::string get_contrast_color(std::string_view hex_color) { return is_light_color(hex_color) ? "black" : "white"; }

std::vector<std::string> color_df_categorical_background(const std::vector<Value>& series) {
  return categorical_styles(series, true);
}

std::vector<std::string> color_df_categorical_text(const std::vector<Value>& series) {
  return categorical_styles(series, false);
}

std::string pn_humanize_column_name(std::string_view column_name) {
  const std::string label(column_name);
  const std::string humanized =
      identifier_style(label) ? data_substrate::pn_pretty_df_column_names({label}).front() : label;
  // The name as stored is looked up before its humanized form, so a catalogue entry for the raw
  // name wins.
  std::vector<std::string> candidates = {label};
  if (humanized != label) candidates.push_back(humanized);
  for (const auto& candidate : candidates) {
    // A lookup that returns its own input counts as no entry, and the next candidate is tried.
    const std::string translated = hostkit::_(candidate);
    if (!translated.empty() && translated != candidate) return translated;
  }
  return humanized;
}

std::string pn_pretty_df(const Frame& df_to_format, const PrettyDfOptions& options) {
  // Preparation stands outside the try block, so its exceptions reach the caller; only a failure
  // while styling falls back to the plain table.
  const Frame prepared = prepare(df_to_format, options);
  try {
    return styled(prepared, options);
  } catch (const std::exception&) {
    // A style that cannot be applied costs the styles, never the table.
    return plain(prepared, options);
  }
}

}  // namespace zembrota::result_views
