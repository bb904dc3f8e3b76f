/*
 * Draws the dependency tree of a span as an SVG string. arcs_of first turns heads into arcs with a
 * height level, because the picture's height and the baseline of the words depend on the highest
 * level; words are written next, then arcs with labels and arrowheads. Strings taken from the
 * document or the options pass through escape_html before they enter the markup.
 */
#include "langpipe/diagram.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "langpipe/features.h"

namespace langpipe {

// Works byte by byte, which keeps UTF-8 intact because bytes of multi-byte characters are never
// ASCII. Quotes are replaced too, since results are also placed in attributes. Text that is
// already escaped gets escaped again.
std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#x27;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

struct Arc {
  int start, end;  // word positions within the span, start < end
  std::string label;
  bool points_left;  // the dependent is at `start`
  int level = 1;
};

std::vector<Arc> arcs_of(const Span& s) {
  std::vector<Arc> arcs;
  for (int k = 0; k < s.size(); ++k) {
    Token t = s[k];
    Token h = t.head();
    // Token::head returns the token itself for roots and unparsed tokens, so neither gets an arc;
    // nor do heads outside the span.
    if (h == t || h.i() < s.start() || h.i() >= s.end()) continue;
    int hi = h.i() - s.start();
    // With the dependent at 0 and its head at 2, the arc runs 0 to 2 and points left.
    arcs.push_back({std::min(k, hi), std::max(k, hi), t.dep_(), k < hi, 1});
  }
  // Longer arcs sit higher: the level is the rank of the arc's length.
  std::vector<int> lengths;
  for (const auto& a : arcs) lengths.push_back(a.end - a.start);
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  // Arcs of equal length share a level: lengths 1, 1 and 3 reduce to {1, 3} and give levels 1, 1
  // and 2.
  for (auto& a : arcs)
    a.level = static_cast<int>(std::lower_bound(lengths.begin(), lengths.end(), a.end - a.start) - lengths.begin()) + 1;
  return arcs;
}

}  // namespace

std::string render_dependency_svg(const Span& s, const DiagramOptions& o) {
  const int distance = o.word_distance > 0 ? o.word_distance : (o.compact ? 85 : 175);
  const int arc_spacing = o.compact ? 20 : 40;
  const int arrow = o.compact ? 6 : 8;
  const int offset_x = 50;
  std::vector<Arc> arcs = arcs_of(s);
  int levels = 0;
  for (const auto& a : arcs) levels = std::max(levels, a.level);
  // With two levels in the normal layout this is 50 + 3 * 40 + 60 = 230, which puts the baseline
  // at 180.
  const int height = offset_x + (levels + 1) * arc_spacing + 60;
  const int y = height - 50;  // baseline of the words
  // An empty span still gets the width of one word.
  const int width = offset_x + std::max(1, s.size()) * distance;
  // Deriving the id from the text makes repeated renderings of a span identical.
  std::string id = o.id.empty() ? fmt::format("lp-{:016x}", feat::hash_str(s.text())) : o.id;
  std::string out = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" xml:lang="{}" id="{}" class="langpipe-dep" width="{}" height="{}" direction="ltr" style="max-width: none; height: {}px; color: {}; background: {}; font-family: {}; direction: ltr">)",
      escape_html(s.empty() ? std::string() : s[0].doc_data()->lang), escape_html(id), width, height, height,
      escape_html(o.color), escape_html(o.background), escape_html(o.font));
  out += "\n";
  for (int k = 0; k < s.size(); ++k) {
    Token t = s[k];
    int x = offset_x + k * distance;
    out += fmt::format(
        R"(<text class="langpipe-token" fill="currentColor" text-anchor="middle" y="{}"><tspan class="langpipe-word" fill="currentColor" x="{}">{}</tspan><tspan class="langpipe-tag" dy="2em" fill="currentColor" x="{}">{}</tspan></text>)",
        y, x, escape_html(t.text()), x, escape_html(t.pos_()));
    out += "\n";
  }
  for (size_t k = 0; k < arcs.size(); ++k) {
    const Arc& a = arcs[k];
    int x1 = offset_x + a.start * distance;
    int x2 = offset_x + a.end * distance;
    int top = y - 20 - a.level * arc_spacing;
    int base = y - 20;
    // Compact arcs are three straight segments. The others are cubic curves, which climb three
    // quarters of the way to their control points: at level 2 with base 160 and controls at 60,
    // the peak is at 85.
    std::string path = o.compact ? fmt::format("M{},{} {},{} {},{} {},{}", x1, base, x1, top, x2, top, x2, base)
                                 : fmt::format("M{},{} C{},{} {},{} {},{}", x1, base, x1, top - arc_spacing / 2, x2,
                                               top - arc_spacing / 2, x2, base);
    int tip = a.points_left ? x1 : x2;
    // A downward triangle whose tip sits at the dependent's end of the arc.
    std::string head = fmt::format("M{},{} L{},{} {},{}", tip, base + 2, tip - arrow, base - arrow * 2, tip + arrow,
                                   base - arrow * 2);
    // The label follows its arc through a reference to this id, so the id carries the diagram's
    // own id to stay distinct from arcs of other diagrams.
    std::string arc_id = fmt::format("arrow-{}-{}", escape_html(id), k);
    out += fmt::format(
        R"(<g class="langpipe-arrow"><path class="langpipe-arc" id="{}" stroke-width="2px" d="{}" fill="none" stroke="currentColor"/><text dy="-0.4em"><textPath xlink:href="#{}" class="langpipe-label" startOffset="50%" side="left" fill="currentColor" text-anchor="middle">{}</textPath></text><path class="langpipe-arrowhead" d="{}" fill="currentColor"/></g>)",
        arc_id, path, arc_id, escape_html(a.label), head);
    out += "\n";
  }
  out += "</svg>";
  return out;
}

std::string render_dependency_svgs(const std::vector<Span>& sentences, const DiagramOptions& options) {
  std::string out;
  for (size_t k = 0; k < sentences.size(); ++k) {
    DiagramOptions o = options;
    // A given id would repeat in each diagram, so the position is appended; an empty one is left
    // for the renderer to derive.
    if (!o.id.empty()) o.id += "-" + std::to_string(k);
    if (k) out += "\n";
    out += render_dependency_svg(sentences[k], o);
  }
  return out;
}

}  // namespace langpipe
