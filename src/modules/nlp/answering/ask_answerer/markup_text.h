// The text of XML and HTML markup (internal to ask_answerer): entries of the
// markup library (platform/markup_library.h), loaded the first time a process
// reads an Office file or a web page.
#pragma once
#include <string>
#include <vector>

namespace zembrota::ask_answerer::detail {

// Appends to `text` the text of the elements of `xml` named `text_element`, a
// line break after each element named `break_element`, in document order;
// throws std::runtime_error for a part that is not well-formed XML.
inline constexpr const char* kXmlElementTextEntry = "zembrota_xml_element_text";
using XmlElementTextEntry = void(const std::string& xml, const char* text_element, const char* break_element,
                                 std::string& text);

// Appends to `text` the cells of a worksheet's XML, a tab after each cell and
// a line break after each row; a cell holding a shared string's number shows
// that string of `shared` (empty past its end). Throws std::runtime_error for
// a worksheet that is not well-formed XML.
inline constexpr const char* kWorksheetTextEntry = "zembrota_worksheet_text";
using WorksheetTextEntry = void(const std::string& xml, const std::vector<std::string>& shared, std::string& text);

// Appends to `text` the text nodes of an HTML page outside its hidden elements
// (scripts, styles, the head), a line break after each block element; blanks
// as they stand. Throws std::runtime_error for a text that is not HTML.
inline constexpr const char* kHtmlTextEntry = "zembrota_html_text";
using HtmlTextEntry = void(const std::string& html, std::string& text);

}  // namespace zembrota::ask_answerer::detail
