// One call of the query actions with a pool, a lake, a view list and a page
// writer of its own, over the demo company's sentence schemas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/answering/action_executor/query_actions.h"
#include "modules/nlp/platform/result_views/widget_ids.h"
#include "query_actions/asked_schemas.h"

namespace actiontest {

namespace ae = zembrota::action_executor;

// Bundles the objects that one query action writes to, so a test can call run and then inspect the
// pool, the lake, the views, the page text and the result. The executor gets pointers to these
// members, so they live as long as the ActionRun.
struct ActionRun {
  zembrota::dataset_pool::DatasetPool pool;
  sqb::DataLake lake;
  zembrota::result_views::ViewContentList views;
  std::string written;
  ae::QueryActionResult result;

  // On a second call written keeps growing, while result is replaced.
  void run(const hostkit::Record& sentence, const std::string& action, const std::vector<sqb::SRO_sentence_schema_class>& schemas,
           double probability, std::vector<std::string> specifics = {}, bool render = true,
           std::optional<std::string> sentence_text = std::nullopt) {
    // Seeded afresh on each run, so widget ids do not depend on earlier runs.
    zembrota::result_views::seed_widget_ids(7);
    const hostkit::View view{[this](std::string_view html) { written += html; }};
    const hostkit::Value& text = sentence.get("nl_sentence");
    // The sentence's own text is used unless sentence_text is given. as_text is called in both
    // cases, because value_or evaluates its argument first.
    result = ae::execute_query_type_commands(view, sentence, action, schemas, sentence_text.value_or(text.as_text()), "<doc>",
                                             {.SRO_to_SVO_match_probability = probability,
                                              .action_specifics = specifics,
                                              .render_pn_commands_results = render,
                                              .ROZ_UraveDozoViza = &pool,
                                              .DF_DataLake = &lake,
                                              .pn_render_views_content = &views});
  }
};

}  // namespace actiontest
