// Frame to and from JSON records, HTML and Markdown.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/frame_detail.h"

namespace zembrota {

Frame Frame::from_records(const nlohmann::ordered_json&) { throw std::logic_error("Frame::from_records: not available yet"); }
nlohmann::ordered_json Frame::to_records() const { throw std::logic_error("Frame::to_records: not available yet"); }
std::string Frame::to_html(const HtmlOptions&) const { throw std::logic_error("Frame::to_html: not available yet"); }
std::string Frame::to_markdown(const MarkdownOptions&) const { throw std::logic_error("Frame::to_markdown: not available yet"); }

}  // namespace zembrota
