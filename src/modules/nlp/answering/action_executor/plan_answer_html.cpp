// Plan runs show their last tool's answer through this deliverable's
// reformatter; the plan runner cannot call it directly (this deliverable
// depends on it), so the reformatter is bound when this library loads.
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/final_answer.h"

namespace zembrota::action_executor {
namespace {

const bool bound = [] {
  plan_runner::bind_answer_reformatter(
      [](const std::string& answer) { return pn_reformat_content_as_html(compat::PyValue::str(answer)); });
  return true;
}();

}  // namespace
}  // namespace zembrota::action_executor
