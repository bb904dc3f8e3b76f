// The answer page that `zembrota ask --html FILE` writes: one HTML file that
// opens in any browser, with every style and script inline and record ids as
// links into a running `zembrota serve` (through <base href>).
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::app {

// The card of a sentence that a method beyond the native road answered (the
// language model, the agents, a plan or a tool chain), as that method put it
// on the chat page.
struct MethodCard {
  std::string sentence_text;
  result_views::AppendViewContentOptions card;
};

struct AskPageOptions {
  // Dashboard view type of every card front ("table", "list", ...).
  std::string view_type = "table";
  // The stored sentence's id, for card ids; 0 when the ask was not recorded.
  long long sentence_eid = 0;
  // The cards of the methods that answered after the native road, in order.
  std::vector<MethodCard> method_cards = {};
  // What the actions wrote to the page while the ask was answered (a card
  // saved on the reporting server, with its link); shown after the cards.
  std::string written_while_answering = {};
};

// The cards of every answered sentence as the query actions render them for
// its action word (a sentence asking for a chart draws it), with the support
// card and knowledge graph on their backs; for a sentence the native road did
// not answer, the cards of the methods that answered it after (as the chat
// page shows them), else a card saying why. A "card" sentence's question was
// saved on the reporting server while answering: it is not saved again, its
// announcement is among what was written. Rendered in the answer's locale.
std::string render_ask_page(const sro_query_builder::NativeAskAnswer& answer, const AskPageOptions& options);

}  // namespace zembrota::app
