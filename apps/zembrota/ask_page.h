// The answer page that `zembrota ask --html FILE` writes: one HTML file that
// opens in any browser, with every style and script inline and record ids as
// links into a running `zembrota serve` (through <base href>).
#pragma once

#include <string>

namespace zembrota::app {

// The page around the answer HTML of the answering entry (its cards, as the
// answering methods rendered them), headed by the ask, in `locale`.
std::string render_answer_page(const std::string& ask, const std::string& locale, const std::string& answer_html);

}  // namespace zembrota::app
