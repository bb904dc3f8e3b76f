/*
 * Turns Markdown into HTML through one cmark tree: parse, rewrite the raw HTML nodes as plain
 * text, render, copy the result out. The tree is owned by a unique_ptr throughout, so it is freed
 * when a step throws.
 */
#include "modules/nlp/platform/markdown_html.h"

#include <cmark-gfm.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zembrota {
namespace {

struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// The node belongs to no tree yet; the caller must attach it or free it. cmark copies the literal.
cmark_node* text_node(const char* literal) {
  cmark_node* text = cmark_node_new(CMARK_NODE_TEXT);
  cmark_node_set_literal(text, literal ? literal : "");
  return text;
}

// Every raw HTML node becomes the same characters as text.
void demote_raw_html(cmark_node* document) {
  // Nodes are collected first and replaced after the walk, because unlinking a node the iterator
  // still stands on would break the traversal.
  std::vector<cmark_node*> raw;
  cmark_iter* iter = cmark_iter_new(document);
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    const cmark_node_type type = cmark_node_get_type(node);
    if (event == CMARK_EVENT_ENTER && (type == CMARK_NODE_HTML_BLOCK || type == CMARK_NODE_HTML_INLINE))
      raw.push_back(node);
  }
  cmark_iter_free(iter);
  for (cmark_node* node : raw) {
    std::string literal = cmark_node_get_literal(node) ? cmark_node_get_literal(node) : "";
    cmark_node* replacement;
    // A block cannot be a bare text node, so "<div>\n" becomes a paragraph holding "<div>"; inline
    // HTML stays within its own paragraph.
    if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
      while (!literal.empty() && (literal.back() == '\n' || literal.back() == '\r')) literal.pop_back();
      replacement = cmark_node_new(CMARK_NODE_PARAGRAPH);
      cmark_node_append_child(replacement, text_node(literal.c_str()));
    } else {
      replacement = text_node(literal.c_str());
    }
    // Replacing only unlinks the old node, so it has to be freed here.
    cmark_node_replace(node, replacement);
    cmark_node_free(node);
  }
}

}  // namespace

std::string markdown_to_html(std::string_view markdown) {
  const int options = CMARK_OPT_HARDBREAKS | CMARK_OPT_VALIDATE_UTF8;
  std::unique_ptr<cmark_node, NodeDeleter> document(
      cmark_parse_document(markdown.data(), markdown.size(), options));
  if (!document) throw std::runtime_error("the Markdown text could not be parsed");
  demote_raw_html(document.get());
  char* html = cmark_render_html(document.get(), options, nullptr);
  if (!html) throw std::runtime_error("the Markdown text could not be rendered");
  std::string out(html);
  std::free(html);
  return out;
}

}  // namespace zembrota
