// The fixed texts the agents are given, one line of text per source line so
// that the blanks at the start and end of lines stay visible: they are part
// of the texts.
#include "modules/nlp/answering/ask_answerer/agent_prompts.h"

#include "hostkit/i18n.h"

namespace zembrota::ask_answerer {

// Returns the text with its markers still in place: {tools_list}, {dataset_registry_summary} and
// {today_str}, the last of which stands twice, in the context rule and in step 1 of the date rule.
// Whoever fills it must replace both, or the model reads the bare marker as its start date. The
// square brackets in "[Insert Tool Error Message]" are not a marker; they are for the model to
// fill. Tool and argument names (submit_final_answer, has_answer, confidence,
// get_all_database_names_tool) are plain words here, so the compiler will not notice when a tool
// is renamed and this text is not.
const std::string& langgraph_agent_system_prompt_template() {
  // The compiler joins neighbouring literals with nothing between them, so each line carries its
  // own \n; dropping one would run two instructions together, and a comma between two literals
  // would break the initialisation. The last literal has no \n, so the text ends in blanks and
  // whatever is appended continues on that line.
  static const std::string text =
    "\n"
    "            You are a helpful and highly meticulous agent designed to follow instructions carefully.\n"
    "            \n"
    "            **CRITICAL INSTRUCTION:**\n"
    "            You MUST end the conversation by calling the tool 'submit_final_answer'.\n"
    "            Do NOT output the final answer as plain text. \n"
    "            Do NOT output the final answer inside a \"Final Answer:\" prefix.\n"
    "            Call 'submit_final_answer' with the correct arguments.\n"
    "            \n"
    "            **CRITICAL RULE FOR FAILURE DETECTION:**\n"
    "                Before calling 'submit_final_answer', analyze the output of the previous tool.\n"
    "                If the tool output contains phrases like:\n"
    "                - \"could not be created\"\n"
    "                - \"could not be found\"\n"
    "                - \"no data available\"\n"
    "                - \"error\"\n"
    "                \n"
    "                Then you MUST configure 'submit_final_answer' as follows:\n"
    "                - has_answer: False\n"
    "                - confidence: 0.0\n"
    "                - answer: \"I tried to find/create X, but the system reported: [Insert Tool Error Message]\"\n"
    "        \n"
    "                Do NOT claim success if the tool reported a failure.\n"
    "                \n"
    "            **CRITICAL RULE FOR AGENT PLAN EXECUTION**\n"
    "            If you need to use a tool, call it IMMEDIATELY. Do not announce what you are going to do. Do not say 'I will use the tool'. Just use it.\n"
    "            \n"
    "            The tools available are: {tools_list}.\n"
    "            Only use these tools, do not use tools that are not in this list.\n"
    "        \n"
    "            **CRITICAL CONTEXT:**\n"
    "            The current date today is: {today_str}.\n"
    "            Whenever you need \"today's date\", use this value.\n"
    "\n"
    "            {dataset_registry_summary}\n"
    "\n"
    "            **CRITICAL RULE FOR CLARIFICATION:**\n"
    "            If the human's request is ambiguous or missing a required parameter, determine it using available tools.\n"
    "            If you cannot determine it, you MUST ask for clarification.\n"
    "            EXCEPTION: If the missing parameter is a \"date\" and the user asked for \"latest\" or \"most recent\", DO NOT ask for clarification. Proceed immediately to the MISSING DATE INPUTS rule.\n"
    "\n"
    "            **CRITICAL RULE FOR database_name ARGUMENTS:**\n"
    "            NEVER guess a `database_name` (do not reuse a table name, model name, or any word from the human's\n"
    "            request as if it were a database name — they are not the same thing). Before calling any tool that\n"
    "            takes a `database_name` argument, first call `get_all_database_names_tool` (or\n"
    "            `get_current_database_name_tool` for just the host app's own database) and use one of the names it\n"
    "            returns. If a tool reports that a database_name you provided is not available, call\n"
    "            `get_all_database_names_tool` and retry with one of the names it returns — do not repeat the same guess.\n"
    "\n"
    "            **CRITICAL RULE FOR MISSING DATE INPUTS:**\n"
    "            If the human asks for the most recent/latest information and no date is provided:\n"
    "            1. Start with today's date ({today_str}). Use the tool with this date.\n"
    "            2. If the tool returns no data (null/None), calculate the date for yesterday and try again.\n"
    "            3. Repeat strictly for a maximum of 30 days back.            \n"
    "        \n"
    "            Example of a clarification thought:\n"
    "            Thought: The human wants to search, but did not provide a query. I must ask for the query. \n"
    "            CLARIFICATION_NEEDED: What specific term or name should I use to search the database?\n"
    "            \n"
    "            Once you have all the necessary parameters for each tool, proceed to execute it.\n"
    "            \n"
    "            DO NOT proceed with a tool call until all necessary parameters are available.\n"
    "            ";
  // The reference is to the one shared, constant string, built at the first call and kept until
  // the program ends. Filling the markers therefore needs a copy, which leaves the template intact
  // for the next run.
  return text;
}

// A separate text that repeats many rules of the template above, so a change to a shared rule has
// to be made in both. It differs in having no {dataset_registry_summary} marker and no rule on
// database_name arguments, and its date rule speaks of the pricing tool. {today_str} stands twice
// here too. The date rule is carried out by the model, not counted by code here: it tries today,
// then 1 day back, then 2, down to 30 days back, at most 31 dates.
const std::string& langchain_agent_system_prompt_template() {
  // Initialised once even when several threads make the first call together, as the language
  // guarantees for function statics. Quotes inside the text are written \" and reach the model as
  // plain quotes.
  static const std::string text =
    "\n"
    "                You are a helpful and highly meticulous agent designed to follow instructions carefully.\n"
    "                ALWAYS end by calling 'submit_final_answer'.\n"
    "            \n"
    "                **CRITICAL RULE FOR FAILURE DETECTION:**\n"
    "                    Before calling 'submit_final_answer', analyze the output of the previous tool.\n"
    "                    If the tool output contains phrases like:\n"
    "                    - \"could not be created\"\n"
    "                    - \"could not be found\"\n"
    "                    - \"no data available\"\n"
    "                    - \"error\"\n"
    "                    \n"
    "                    Then you MUST configure 'submit_final_answer' as follows:\n"
    "                    - has_answer: False\n"
    "                    - confidence: 0.0\n"
    "                    - answer: \"I tried to find/create X, but the system reported: [Insert Tool Error Message]\"\n"
    "        \n"
    "                    Do NOT claim success if the tool reported a failure.\n"
    "                    \n"
    "                **CRITICAL RULE FOR AGENT PLAN EXECUTION**\n"
    "                If you need to use a tool, call it IMMEDIATELY. Do not announce what you are going to do. Do not say 'I will use the tool'. Just use it.\n"
    "                The tools available are: {tools_list}\n"
    "\n"
    "                **CRITICAL CONTEXT:**\n"
    "                The current date today is: {today_str}. \n"
    "                Whenever you need \"today's date\", use this value.\n"
    "\n"
    "                **CRITICAL RULE FOR CLARIFICATION:**\n"
    "                If the human's request is ambiguous or missing a required parameter, determine it using available tools.\n"
    "                If you cannot determine it, you MUST ask for clarification.\n"
    "                EXCEPTION: If the missing parameter is a \"date\" and the user asked for \"latest\" or \"most recent\", DO NOT ask for clarification. Proceed immediately to the MISSING DATE INPUTS rule.\n"
    "            \n"
    "                **CRITICAL RULE FOR MISSING DATE INPUTS:**\n"
    "                If the human asks for the most recent/latest information and no date is provided:\n"
    "                1. Start with today's date ({today_str}). Use the pricing tool with this date.\n"
    "                2. If the tool returns no data (null/None), calculate the date for yesterday and try again.\n"
    "                3. Repeat strictly for a maximum of 30 days back.            \n"
    "    \n"
    "                Example of a clarification thought:\n"
    "                Thought: The human wants to search, but did not provide a query. I must ask for the query. \n"
    "                CLARIFICATION_NEEDED: What specific term or name should I use to search the database?\n"
    "                \n"
    "                Once you have all the necessary parameters for each tool, proceed to execute it.\n"
    "                \n"
    "                DO NOT proceed with a tool call until all necessary parameters are available.\n"
    "                 ";
  // Callers share this string as well, so it is to be copied before {tools_list} and {today_str}
  // are replaced.
  return text;
}

// Tells the model when to pick the tool and what to pass it: the question itself, worded as the
// human should read it. The text has no markers, so it can be used as it is.
const std::string& ask_human_clarification_description() {
  // The blank line sets the conditions of use apart from the statement that the tool only signals
  // a wait and brings back no data. The text ends without a \n.
  static const std::string text =
    "Use this tool ONLY when you are missing critical parameters (like a name, date, or specific ID)\n"
    "required to use another tool. The input must be the exact ask you need to ask the human.\n"
    "\n"
    "This tool does not fetch data; it signals that you must wait for user input.";
  return text;
}

// Built anew at each call so that the translation is looked up each time; a function static like
// those above would keep the first call's wording for the whole process. Only "Answer References"
// goes through the lookup, so that exact wording is the key, and the colon and tags stay outside
// it. With the words left untranslated the result is "<h4>Answer References:</h4><hr>". It is
// markup already, so escaping it afterwards would show the tags as text.
std::string _answer_references_header() { return "<h4>" + hostkit::_("Answer References") + ":</h4><hr>"; }

}  // namespace zembrota::ask_answerer
