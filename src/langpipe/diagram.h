// Dependency diagrams as SVG: the words in a row with their part-of-speech
// tags below, arcs above them from head to dependent, labelled, with the
// arrow at the dependent. Our own writer; the markup is self-contained.
#pragma once
#include <string>
#include <vector>

#include "langpipe/doc.h"

namespace langpipe {

struct DiagramOptions {
  bool compact = false;        // square arcs and tighter spacing
  int word_distance = 0;       // horizontal pixels per word; 0 = 175 (85 when compact)
  std::string font = "Arial, sans-serif";
  std::string color = "#000000";
  std::string background = "#ffffff";
  std::string id;              // id attribute of the <svg>; empty = derived from the text
};

// One sentence (or any span whose heads fall inside it).
std::string render_dependency_svg(const Span& sentence, const DiagramOptions& options = {});
// Several sentences, one <svg> each, joined.
std::string render_dependency_svgs(const std::vector<Span>& sentences, const DiagramOptions& options = {});

std::string escape_html(std::string_view text);

}  // namespace langpipe
