// The reading of composed statements and the judgement of a suggestion's
// answer that the answerable test relies on: a fault in either would let a
// wrong answer pass or a right one fail.
#include <gtest/gtest.h>

#include "suggestions/statement_shape.h"
#include "suggestions/suggested_answer_checks.h"

namespace suggestiontest {
namespace {

using zembrota::Frame;
using zembrota::ask_suggester::NativeSyntaxSentence;
using zembrota::Value;

// Each case pairs a statement with the parts the reader should find in it. Columns are expected as
// table.column with the quotes removed and a table alias replaced by its table.
TEST(StatementShape, SelectedGroupedAndLimited) {
  struct Case {
    const char* sql;
    std::vector<std::pair<std::string, bool>> selected;  // (first column read, aggregated)
    std::set<std::string> grouped_by;
    // True when a summary function stands outside the select list, as SUM does in the ORDER BY of
    // the second case.
    bool aggregates_outside;
    // Empty when the statement has no LIMIT, which differs from a limit of 0.
    std::optional<long long> limit;
  };
  // The second case nests SUM inside CAST and ROUND, and the commas of DECIMAL(38, 10) and of the
  // rounding must not split the item. In the third, boss.name is read as employee.name, and
  // neither the words in the alias nor 'a.b' count as clauses or columns. The last has lower-case
  // keywords and groups by t.c, which it does not select.
  const std::vector<Case> cases = {
      {"SELECT  \"order\".\"eid\" as \"order__eid\" , \"order\".\"status\" as \"Status\"\n\n FROM  \"order\"",
       {{"order.eid", false}, {"order.status", false}}, {}, false, std::nullopt},
      {"SELECT MAX(\"order\".\"eid\") as \"Order(max)\" , \"order\".\"status\" as \"status\" , "
       "ROUND(CAST(SUM(\"order\".\"amount\") AS DECIMAL(38, 10)), 2) as \"amount(sum)\"\n FROM \"order\"\n"
       "GROUP BY  \"order\".\"status\"\n ORDER BY ROUND(CAST(SUM(\"order\".\"amount\") AS DECIMAL(38, 10)), 2) DESC\n LIMIT 10",
       {{"order.eid", true}, {"order.status", false}, {"order.amount", true}}, {"order.status"}, true, 10},
      // An alias that holds a keyword, a quoted value with a dot, a table alias.
      {"SELECT boss.name as \"Order By (from)\" FROM employee AS boss , employee WHERE employee.note = 'a.b' LIMIT 5",
       {{"employee.name", false}}, {}, false, 5},
      {"select t.a, count(t.b) from t group by t.a, t.c", {{"t.a", false}, {"t.b", true}}, {"t.a", "t.c"}, false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    const StatementShape shape = read_statement_shape(c.sql);
    // The size is asserted first because the loop indexes the shape's items by the expected count.
    // A shorter result would otherwise be read past its end.
    ASSERT_EQ(shape.selected.size(), c.selected.size()) << c.sql;
    for (std::size_t i = 0; i < c.selected.size(); ++i) {
      // Only the first column of an item is compared. Dereferencing begin() needs each item to
      // have read at least one column, which holds for the items expected here.
      EXPECT_EQ(*shape.selected[i].columns.begin(), c.selected[i].first) << c.sql;
      EXPECT_EQ(shape.selected[i].aggregated, c.selected[i].second) << c.sql;
    }
    EXPECT_EQ(shape.grouped_by, c.grouped_by) << c.sql;
    EXPECT_EQ(shape.aggregates_outside_selection, c.aggregates_outside) << c.sql;
    EXPECT_EQ(shape.row_limit, c.limit) << c.sql;
  }
}

// Keys are expected in the order written, as the order decides which one sorts first. A key
// without a direction counts as ascending, the SQL default.
TEST(StatementShape, OrderingKeysAndTheirDirection) {
  struct Case {
    const char* sql;
    std::vector<std::pair<std::string, bool>> keys;  // (first column read, descending)
  };
  // The third statement has two keys although it holds more commas: those inside the parentheses
  // belong to the expression. Its DESC applies to the first key only. In the last one the name
  // a_desc must stay whole and ascending, and the alias x becomes t.
  const std::vector<Case> cases = {
      {"SELECT t.a FROM t", {}},
      {"SELECT t.a FROM t ORDER BY t.a", {{"t.a", false}}},
      {"SELECT \"t\".\"a\" FROM \"t\" ORDER BY ROUND(CAST(SUM(\"t\".\"b\") AS DECIMAL(38, 10)), 2) DESC , \"t\".\"a\" asc LIMIT 3",
       {{"t.b", true}, {"t.a", false}}},
      // a table's alias; a word that only ends in "desc"
      {"SELECT x.a FROM t AS x ORDER BY x.a_desc, x.b DESC", {{"t.a_desc", false}, {"t.b", true}}},
  };
  for (const Case& c : cases) {
    const StatementShape shape = read_statement_shape(c.sql);
    // Stops the test on a wrong number of keys, before the loop indexes them.
    ASSERT_EQ(shape.ordered_by.size(), c.keys.size()) << c.sql;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(*shape.ordered_by[i].columns.begin(), c.keys[i].first) << c.sql;
      EXPECT_EQ(shape.ordered_by[i].descending, c.keys[i].second) << c.sql;
    }
  }
}

// A schema of two entity types, labelled as a host schema labels them.
zembrota::schema_loader::DataSchema small_schema() {
  namespace col = zembrota::schema_loader::col;
  // Turns literals into one column of text values. The lists given to from_columns are read side
  // by side, so position i of each list belongs to the same row.
  const auto texts = [](std::vector<const char*> items) {
    std::vector<Value> out;
    for (const char* item : items) out.emplace_back(std::string(item));
    return out;
  };
  zembrota::schema_loader::DataSchema schema;
  schema.entity_types = Frame::from_columns({{col::ENTITY_TYPE_NAME, texts({"Ticket", "Agent"})},
                                             {col::ENTITY_TYPE_DB_NAME, texts({"ticket", "agent"})},
                                             {col::ENTITY_TYPE_NAME_LOCALE, texts({"Ticket", "Agent"})}});
  // Each attribute names its entity type in the first column, which ties the label Hours to
  // ticket.hours. The statements below also use eid and agent_id. These have no row here, as no
  // suggestion names them by a label.
  schema.entity_attributes =
      Frame::from_columns({{col::ENTITY_TYPE_NAME, texts({"Ticket", "Ticket", "Ticket", "Agent"})},
                           {col::ENTITY_ATTR_DB_NAME, texts({"priority", "opened_at", "hours", "agent_name"})},
                           {col::ENTITY_ATTR_NAME_LOCALE, texts({"Priority", "Opened At", "Hours", "Agent Name"})}});
  return schema;
}

// One grouped and limited suggestion is held against a right statement and several that each
// depart from it. An empty reason means that the answer is accepted.
TEST(SuggestedAnswer, RefusesAnswersToAnotherQuestion) {
  // The fields not named here keep their defaults. The clause text has to agree with the sentence
  // below, which contains it word for word.
  NativeSyntaxSentence suggestion{.model_label = "Tickets",
                                  .related_labels = {"Agents"},
                                  .categorical_labels = {"Priority", "Agent Name"},
                                  .numeric_labels = {"Hours"},
                                  .limit_word = "first",
                                  .row_limit = 10,
                                  .group_clause = "group by the Priority and the Agent Name"};
  const std::string sentence = "Show the first 10 Tickets and the Agents and the Priority and the Agent Name and the "
                               "Hours, group by the Priority and the Agent Name";
  // Selects what the sentence asks for, so in the first five cases only the tail decides. The text
  // ends with a space so that a tail can be appended directly.
  const std::string select = "SELECT MAX(ticket.eid), MAX(agent.eid), ticket.priority, agent.agent_name, SUM(ticket.hours) "
                             "FROM ticket, agent WHERE ticket.agent_id = agent.eid ";
  struct Case {
    std::string sql;
    const char* fault;  // a part of the reason; "" when right
  };
  // Missing and surplus grouping columns are both faults: ticket.eid as an extra key would split
  // each group into single tickets. A limit must also match in number, so LIMIT 1 fails where 10
  // rows are asked for. A column that is grouped by has to be shown plain, which
  // MAX(ticket.priority) breaks.
  const std::vector<Case> cases = {
      {select + "GROUP BY ticket.priority, agent.agent_name LIMIT 10", ""},
      {select + "GROUP BY ticket.eid LIMIT 10", "does not group by 'Priority'"},
      {select + "GROUP BY ticket.priority, agent.agent_name, ticket.eid LIMIT 10", "groups by ticket.eid"},
      {select + "GROUP BY ticket.priority, agent.agent_name", "no row limit"},
      {select + "GROUP BY ticket.priority, agent.agent_name LIMIT 1", "limits them to 1"},
      {"SELECT ticket.eid, agent.eid, ticket.priority, agent.agent_name, ticket.hours FROM ticket, agent "
       "GROUP BY ticket.priority, agent.agent_name LIMIT 10",
       "neither grouped nor summarised"},
      {"SELECT MAX(ticket.eid), MAX(agent.eid), MAX(ticket.priority), agent.agent_name, SUM(ticket.hours) FROM ticket, agent "
       "GROUP BY ticket.priority, agent.agent_name LIMIT 10",
       "a summary of a grouping column"},
      {"SELECT MAX(ticket.eid), MAX(agent.eid), ticket.priority, agent.agent_name FROM ticket, agent "
       "GROUP BY ticket.priority, agent.agent_name LIMIT 10",
       "does not select 'Hours'"},
      {"SELECT MAX(ticket.eid), ticket.priority, agent.agent_name, SUM(ticket.hours) FROM ticket, agent "
       "GROUP BY ticket.priority, agent.agent_name LIMIT 10",
       ""},  // the agents are selected by their name
  };
  const auto schema = small_schema();
  for (const Case& c : cases) {
    const std::string why = wrong_answer(suggestion, {{sentence, c.sql}}, schema, "en");
    // The empty fault needs its own branch: find("") succeeds in every string, so a right case
    // tested by the search below would pass whatever the reason said. The other cases match only a
    // part of the reason, which leaves the rest of its wording free.
    if (*c.fault == '\0')
      EXPECT_EQ(why, "") << c.sql;
    else
      EXPECT_NE(why.find(c.fault), std::string::npos) << c.sql << "\n  -> " << why;
  }
}

// The suggestion has no limit and no clause, so the plain statement is right and each addition is
// a fault.
TEST(SuggestedAnswer, NoSummaryOrGroupingTheSentenceDoesNotAsk) {
  NativeSyntaxSentence suggestion{.model_label = "Tickets", .numeric_labels = {"Hours"}};
  const std::string sentence = "Show all the Tickets and the Hours";
  const auto schema = small_schema();
  EXPECT_EQ(wrong_answer(suggestion, {{sentence, "SELECT ticket.eid, ticket.hours FROM ticket"}}, schema, "en"), "");
  // The four statements add, in turn, a summary in the selection, a summary used only for
  // ordering, a grouping and a row limit. The second shows that looking at the selected columns
  // alone would not be enough.
  for (const char* sql : {"SELECT SUM(ticket.hours) FROM ticket", "SELECT ticket.eid, ticket.hours FROM ticket ORDER BY MAX(ticket.hours)",
                          "SELECT ticket.eid, ticket.hours FROM ticket GROUP BY ticket.eid, ticket.hours",
                          "SELECT ticket.eid, ticket.hours FROM ticket LIMIT 10"})
    EXPECT_NE(wrong_answer(suggestion, {{sentence, sql}}, schema, "en"), "") << sql;
  // A label the schema does not have is reported, never passed.
  NativeSyntaxSentence unknown{.model_label = "Tickets", .numeric_labels = {"Minutes"}};
  // The text of the reason is checked, and not just that there is one, because the statement also
  // lacks an hours column and could be refused for that.
  EXPECT_NE(wrong_answer(unknown, {{sentence, "SELECT ticket.eid FROM ticket"}}, schema, "en").find("names no attribute"),
            std::string::npos);
}

// "order by the ascending Hours": the rows are ordered by the label's column,
// in the direction written; other keys (a limit word's own) may come too.
TEST(SuggestedAnswer, TheOrderingClauseOrdersByItsLabelsAsWritten) {
  // The limit word and the ordering clause are separate parts here: the word can bring a key of
  // its own, while the clause fixes the label and the direction that must be among the keys.
  NativeSyntaxSentence suggestion{.model_label = "Tickets",
                                  .numeric_labels = {"Hours"},
                                  .limit_word = "latest",
                                  .row_limit = 10,
                                  .descending = false,
                                  .order_clause = "order by the ascending Hours"};
  const std::string sentence = "See the latest 10 Tickets and the Hours, order by the ascending Hours";
  const std::string select = "SELECT ticket.eid, ticket.hours FROM ticket ";
  struct Case {
    std::string sql;
    const char* fault;  // a part of the reason; "" when right
  };
  // Each statement keeps LIMIT 10, so that the ordering is the only thing that can be wrong. The
  // second passes with ticket.hours as its second key, while the fourth has only the key on
  // ticket.opened_at and fails.
  const std::vector<Case> cases = {
      {select + "ORDER BY ticket.hours LIMIT 10", ""},
      {select + "ORDER BY ticket.opened_at DESC, ticket.hours ASC LIMIT 10", ""},
      {select + "ORDER BY ticket.hours DESC LIMIT 10", "orders by 'Hours' descending"},
      {select + "ORDER BY ticket.opened_at LIMIT 10", "does not order by 'Hours'"},
      {select + "LIMIT 10", "does not order by 'Hours'"},
  };
  const auto schema = small_schema();
  for (const Case& c : cases) {
    const std::string why = wrong_answer(suggestion, {{sentence, c.sql}}, schema, "en");
    if (*c.fault == '\0')
      EXPECT_EQ(why, "") << c.sql;
    else
      EXPECT_NE(why.find(c.fault), std::string::npos) << c.sql << "\n  -> " << why;
  }
  // Descending as written: the same key ascending is another question's.
  suggestion.descending = true;
  // The flag and the text of the clause are changed together, since both describe the direction.
  // The two checks that follow swap the results of the ascending cases: DESC is now right and a
  // key without a direction is wrong.
  suggestion.order_clause = "order by the descending Hours";
  EXPECT_EQ(wrong_answer(suggestion, {{sentence, select + "ORDER BY ticket.hours DESC LIMIT 10"}}, schema, "en"), "");
  EXPECT_NE(wrong_answer(suggestion, {{sentence, select + "ORDER BY ticket.hours LIMIT 10"}}, schema, "en"), "");
  // Grouped, the label is ordered by the summary it is shown as.
  NativeSyntaxSentence grouped = suggestion;
  // The copy is taken after the change above, so it keeps the limit of 10 and the descending order
  // and adds a grouping.
  grouped.categorical_labels = {"Priority"};
  grouped.group_clause = "group by the Priority";
  const std::string grouped_sentence = sentence + ", group by the Priority, order by the descending Hours";
  const std::string grouped_select = "SELECT MAX(ticket.eid), ticket.priority, SUM(ticket.hours) FROM ticket GROUP BY ticket.priority ";
  // SUM is both the shown and the ordering summary, so the rows are sorted by the figure the
  // reader sees.
  EXPECT_EQ(wrong_answer(grouped, {{grouped_sentence, grouped_select + "ORDER BY SUM(ticket.hours) DESC LIMIT 10"}}, schema, "en"),
            "");
  // The column and the direction are right here and only the function differs. Groups with hours
  // {9} and {5, 5} show why it matters: by AVG the first leads with 9 against 5, but by the SUM on
  // show it has 9 against 10.
  EXPECT_NE(wrong_answer(grouped, {{grouped_sentence, grouped_select + "ORDER BY AVG(ticket.hours) DESC LIMIT 10"}}, schema, "en")
                .find("orders by AVG(ticket.hours), while 'Hours' is shown as SUM(ticket.hours)"),
            std::string::npos);
  // A first statement before the clause need not order.
  const AnsweredStatement listed{"See the latest 10 Tickets and the Hours", select + "LIMIT 10"};
  // The clause stands in the second statement's sentence, so only that statement has to order by
  // Hours. The one before it lists the rows with the limit alone.
  EXPECT_EQ(wrong_answer(suggestion, {listed, {"order by the descending Hours", select + "ORDER BY ticket.hours DESC LIMIT 10"}},
                         schema, "en"),
            "");
}

// The reader answers ", group by ..." as a refinement of the sentence before
// it: the first statement need not group, the one after it must.
TEST(SuggestedAnswer, AStatementBeforeTheGroupingClauseNeedNotGroup) {
  // No limit and no numeric label are set, which leaves the grouping as the one thing these
  // statements can get wrong.
  NativeSyntaxSentence suggestion{.model_label = "Tickets",
                                  .categorical_labels = {"Priority"},
                                  .group_clause = "group by the Priority"};
  const auto schema = small_schema();
  const AnsweredStatement list{"Show all the Tickets and the Priority", "SELECT ticket.eid, ticket.priority FROM ticket"};
  const AnsweredStatement grouped{"group by the Priority",
                                  "SELECT MAX(ticket.eid), ticket.priority FROM ticket GROUP BY ticket.priority"};
  // The plain list passes because the grouping clause is not in its sentence, and the statement
  // that carries the clause does group.
  EXPECT_EQ(wrong_answer(suggestion, {list, grouped}, schema, "en"), "");
  // The clause is now answered with the SQL of the plain list, so no statement groups and the pair
  // is refused.
  EXPECT_NE(wrong_answer(suggestion, {list, {"group by the Priority", list.sql}}, schema, "en"), "");
  // With the clause inside the only sentence there is no earlier statement to excuse, so the same
  // ungrouped SQL that passed as a first step fails here.
  EXPECT_NE(wrong_answer(suggestion, {{list.sentence + ", group by the Priority", list.sql}}, schema, "en"), "");
}

}  // namespace
}  // namespace suggestiontest
