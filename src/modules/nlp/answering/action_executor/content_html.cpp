/*
 * Turns a content value into HTML by walking it recursively: ready HTML passes through, frames
 * become striped tables, mappings and sequences become tables or nested blocks, and text is
 * examined for what it holds. Text that parses as data re-enters the same walk, so a JSON string
 * is shown like the structure it describes. Pipe tables found in text can also be handed back to
 * the caller as frames. An exception that no inner step handles ends the conversion and is shown
 * as an error paragraph.
 */
#include "modules/nlp/answering/action_executor/content_html.h"

#include "hostkit/crypto.h"
#include "hostkit/i18n.h"
#include "modules/nlp/base/similarity_core/text.h"


#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/answering/action_executor/pipe_table.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/markdown_html.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::action_executor {
namespace {

namespace fs = std::filesystem;
using compat::PyValue;

// Deeper structures end the conversion with the failure paragraph.
constexpr int kMaxDepth = 100;

const char* const kMappingTableStart =
    R"(<table style="border-collapse: collapse; width: 100%; border: 1px solid #ddd; margin: 10px 0;">)";
// The heading row of a mapping's table, in the request's language.
std::string mapping_table_head() {
  const std::string cell = R"(<th style="padding: 8px; border: 1px solid #ddd; vertical-align: top;">)";
  return R"(<thead style="background-color: #f2f2f2;"><tr>)" + cell + compat::html_escape(hostkit::_("Key")) + "</th>" + cell +
         compat::html_escape(hostkit::_("Value")) + "</th></tr></thead>";
}
const char* const kKeyCell = R"(<td style="padding: 8px; border: 1px solid #ddd; font-weight: bold; vertical-align: top;">)";
const char* const kValueCell = R"(<td style="padding: 8px; border: 1px solid #ddd; vertical-align: top;">)";
const char* const kNestedList = R"(<div style="margin-left: 10px; border-left: 2px solid #eee; padding-left: 10px;">)";
const char* const kNestedItem = R"(<div style="margin-bottom: 10px;">)";

std::string escape(std::string_view text) { return compat::html_escape(text); }

std::string striped_table(const Frame& frame) {
  return frame.to_html({.css_class = "table table-striped", .index = false});
}

std::string base64(const std::string& bytes) {
  return hostkit::crypto::base64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The chart file a text names, when it lies inside the chart folder (links
// and ".." resolved first, so nothing outside it is ever read or removed).
std::optional<fs::path> chart_image_path(const std::string& text) {
  // Case-sensitive and tested on the unstripped text. "plot.PNG" is not taken for a chart file
  // here and is treated as an ordinary image link by `text` instead.
  if (!text.ends_with(".png")) return std::nullopt;
  std::error_code ec;
  // `weakly_canonical` accepts paths whose last parts do not exist, so a path returned here is no
  // proof that the file is there; `embedded_chart` finds that out when it opens it.
  const fs::path folder = fs::weakly_canonical(fs::current_path() / kChartImageFolder, ec);
  if (ec) return std::nullopt;
  const fs::path candidate = fs::weakly_canonical(fs::path(text).is_absolute() ? fs::path(text) : fs::current_path() / text, ec);
  if (ec) return std::nullopt;
  // Compares whole path components, not characters: for a folder "/srv/charts", the path
  // "/srv/charts2/x.png" differs at the last folder component and is refused. The folder itself is
  // refused too, because nothing follows it.
  auto [folder_end, candidate_it] = std::mismatch(folder.begin(), folder.end(), candidate.begin(), candidate.end());
  if (folder_end != folder.end() || candidate_it == candidate.end()) return std::nullopt;
  return candidate;
}

// Showing a chart uses it up: the bytes move into the page and the file is deleted. Naming the
// same file again later throws, unless it has been written anew.
std::string embedded_chart(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("the chart image " + file.filename().string() + " cannot be read");
  std::stringstream bytes;
  bytes << in.rdbuf();
  // Closed before the removal, since some platforms refuse to delete a file that is still open.
  in.close();
  if (!fs::remove(file)) throw std::runtime_error("the chart image " + file.filename().string() + " cannot be removed");
  return R"(<img src="data:image/png;base64,)" + base64(bytes.str()) + R"(">)";
}

// Scalars keep their type in the frame; a list, mapping or other value inside a cell becomes its
// Python repr as text and is not converted further.
Value cell_of(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::None: return {};
    case PyValue::Kind::Bool: return Value(v.as_bool());
    case PyValue::Kind::Int: return Value(static_cast<long long>(v.as_int()));
    case PyValue::Kind::Float: return Value(v.as_float());
    case PyValue::Kind::Str: return Value(v.as_str());
    default: return Value(compat::py_repr(v));
  }
}

// Holds the recursion of one conversion. `node` picks the form by content type and the private
// methods call back into it with a greater depth. The collecting vector belongs to the caller and
// may be null when the tables are not wanted.
class Converter {
 public:
  explicit Converter(std::vector<Frame>* collected) : collected_(collected) {}

  std::string node(const Content& content, int depth) {
    // The root has depth 0, so depth 100 is still converted and 101 throws. Mapping values, list
    // items and parsed text each add one level.
    if (depth > kMaxDepth) throw std::runtime_error("the content is nested too deeply to show");
    // Inserted as it stands, without escaping; whoever builds a `TrustedHtml` answers for its
    // markup.
    if (const auto* trusted = std::get_if<TrustedHtml>(&content)) return trusted->html;
    if (const auto* frame = std::get_if<Frame>(&content)) return striped_table(*frame);
    return value(std::get<PyValue>(content), depth);
  }

 private:
  std::string value(const PyValue& data, int depth) {
    switch (data.kind()) {
      case PyValue::Kind::Str: return text(data.as_str(), depth);
      case PyValue::Kind::Dict: return mapping(data, depth);
      case PyValue::Kind::List:
      case PyValue::Kind::Tuple: return sequence(data.items(), depth);
      // A truth value is read by a person: "True" and "False" in the request's language.
      case PyValue::Kind::Bool: return escape(hostkit::_(compat::py_str(data)));
      default: return escape(compat::py_str(data));
    }
  }

  // Keys are shown as escaped text only, while values go back through `node`, so a mapping inside
  // a mapping becomes a table inside a cell. An empty mapping still gives a table with its heading
  // row.
  std::string mapping(const PyValue& data, int depth) {
    std::string out = std::string(kMappingTableStart) + mapping_table_head() + "<tbody>";
    for (const auto& [key, val] : data.pairs())
      out += "<tr>" + std::string(kKeyCell) + escape(compat::py_str(key)) + "</td>" + kValueCell +
             node(Content(val), depth + 1) + "</td></tr>";
    return out + "</tbody></table>";
  }

  std::string sequence(const PyValue::Items& items, int depth) {
    if (items.empty()) return "";
    // Only rows of equal length make a table: [[1, 2], [3, 4]] gets "Column 1" and "Column 2",
    // while [[1, 2], [3]] becomes a nested list.
    const bool rows = std::all_of(items.begin(), items.end(), [&](const PyValue& item) {
      return (item.kind() == PyValue::Kind::List || item.kind() == PyValue::Kind::Tuple) &&
             item.items().size() == items[0].items().size();
    });
    // Empty rows such as [[], []] pass the length test but have no columns, so they go to the
    // nested list.
    if (rows && !items[0].items().empty()) {
      try {
        std::vector<std::string> names;
        for (std::size_t c = 0; c < items[0].items().size(); ++c) names.push_back("Column " + std::to_string(c + 1));
        std::vector<std::vector<Value>> cells;
        for (const auto& item : items) {
          std::vector<Value> row;
          for (const auto& v : item.items()) row.push_back(cell_of(v));
          cells.push_back(std::move(row));
        }
        return striped_table(Frame::from_rows(names, cells));
      } catch (const std::exception&) {
        // A table that cannot be built is shown as a nested list.
      }
    }
    std::string out = kNestedList;
    for (const auto& item : items) out += kNestedItem + node(Content(item), depth + 1) + "</div>";
    return out + "</div>";
  }

  // The order of the tests matters. A chart file also ends in ".png", so it must be recognised
  // before the image link, and structured data must be tried before Markdown, which would take
  // brackets for prose.
  std::string text(const std::string& data, int depth) {
    if (auto chart = chart_image_path(data)) return embedded_chart(*chart);
    const std::string clean = similarity_core::text::strip(data);
    const std::string lowered = ascii_lower(clean);
    for (const char* ending : {".png", ".jpg", ".jpeg", ".gif"})
      if (lowered.ends_with(ending))
        return R"(<div style="margin:10px;"><img src=")" + escape(clean) +
               R"(" style="max-width:100%; border:1px solid #ddd;"></div>)";
    // The brackets are only a hint. JSON is tried first, then Python literals, so "{'a': None}" is
    // still read as a mapping. Text that neither parser accepts is shown escaped and does not go
    // on to Markdown.
    if ((clean.starts_with('{') && clean.ends_with('}')) || (clean.starts_with('[') && clean.ends_with(']'))) {
      std::optional<PyValue> parsed;
      try {
        parsed = compat::from_json(compat::json_loads(data));
      } catch (const std::exception&) {
        try {
          parsed = compat::literal_eval(data);
        } catch (const std::exception&) {
        }
      }
      return parsed ? node(Content(*parsed), depth + 1) : escape(data);
    }
    if (auto converted = markdown_with_tables(data)) return *converted;
    return escape(data);
  }

  // Prose block by block: runs of table lines become tables, the rest Markdown.
  std::optional<std::string> markdown_with_tables(const std::string& data) {
    // At most one of the two line blocks holds lines at a time, because each kind of line flushes
    // the other first. That keeps `parts` in source order: prose, two table lines, prose gives
    // three parts.
    std::vector<std::string> text_block, table_block, parts;
    auto flush_text = [&] {
      if (text_block.empty()) return;
      std::string joined;
      for (const auto& line : text_block) joined += (joined.empty() ? "" : "\n") + line;
      text_block.clear();
      joined = similarity_core::text::strip(joined);
      if (!joined.empty()) parts.push_back(markdown_to_html(joined));
    };
    auto flush_table = [&] {
      if (table_block.empty()) return;
      parts.push_back(table_html(table_block));
      table_block.clear();
    };
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
      const std::string stripped = similarity_core::text::strip(line);
      // A pipe alone is not enough: "a | b" stays prose, while "a | b |" and "--- | ---" count as
      // table lines.
      const bool table_line = stripped.find('|') != std::string::npos &&
                              (stripped.starts_with('|') || stripped.ends_with('|') ||
                               stripped.find("---") != std::string::npos);
      if (table_line) {
        flush_text();
        table_block.push_back(stripped);
      } else {
        // Blank lines also come here, so two tables with an empty line between them stay two
        // tables.
        flush_table();
        if (!stripped.empty()) text_block.push_back(stripped);
      }
    }
    flush_text();
    flush_table();
    // Happens when the text holds nothing but whitespace; the caller then shows the escaped
    // original.
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (const auto& part : parts) out += part;
    return out;
  }

  // If the lines cannot be read or rendered as a table, they are shown as one escaped paragraph
  // with line breaks, and no frame is collected.
  std::string table_html(const std::vector<std::string>& lines) {
    std::optional<Frame> frame;
    std::string html;
    try {
      frame = read_pipe_table(lines);
      // Headers show as the tables of answers show them: "region_name" as "Region name".
      html = result_views::pn_pretty_df(*frame, {.reformat_column_names = true});
    } catch (const std::exception&) {
      std::string joined;
      for (const auto& line : lines) joined += (joined.empty() ? "" : "<br>") + escape(line);
      return "<p>" + joined + "</p>";
    }
    // Reached only after rendering succeeded, and a table without rows is left out. Frames passed
    // in as content and tables built from lists are not collected.
    if (collected_ && frame->rows() > 0) collected_->push_back(*frame);
    return html;
  }

  std::vector<Frame>* collected_;
};

}  // namespace

// A failure replaces the whole output, not just the part that failed. Tables collected before it
// stay in the caller's vector, and chart files already embedded stay deleted.
std::string pn_reformat_content_as_html(const Content& content_to_convert, std::vector<Frame>* collected_tables) {
  try {
    return R"(<div class="formatted-result">)" + Converter(collected_tables).node(content_to_convert, 0) + "</div>";
  } catch (const std::exception& e) {
    return "<p>Error formatting content: " + escape(e.what()) + "</p>";
  }
}

// Gives the content as text without the walk above: strings are not parsed, no chart file is read
// or removed, and ready HTML keeps its tags.
std::string content_text(const Content& content) {
  if (const auto* trusted = std::get_if<TrustedHtml>(&content)) return trusted->html;
  if (const auto* frame = std::get_if<Frame>(&content)) return frame->to_markdown({.index = true});
  return compat::py_str(std::get<PyValue>(content));
}

}  // namespace zembrota::action_executor
