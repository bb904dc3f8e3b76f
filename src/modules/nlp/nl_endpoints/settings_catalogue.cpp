// The settings catalogue: the 95 settings of pn_config.ini that the AI
// management console shows and edits, with their section, value kind,
// console group, label and help text, in console order.
#include <map>

#include <nlohmann/json.hpp>

#include "modules/nlp/nl_endpoints/nl_endpoints.h"

namespace zembrota::nl_endpoints {

// The sections of pn_config.ini the catalogue draws on; each entry's first field is one of these
// three. Names are compared with their case: "LLM" is a section, while "llm" is only a console
// group. A setting added from another section needs its section here too, or the set and the
// catalogue disagree.
const std::set<std::string>& _AI_RELEVANT_SECTIONS() {
  static const std::set<std::string> sections = {"nlp", "LLM", "documents"};
  return sections;
}

// Built once, on the first call, and shared from then on; the reference stays valid until the
// program ends. The order of the entries carries meaning, as some help texts point to their
// neighbours: "the two rates above" on the currency, "the threshold above" on the low-confidence
// retries, "the thresholds below" on tool-chaining. Moving an entry can make such a text wrong.
const std::vector<AiConfigKey>& _AI_CONFIG_KEYS() {
  // Each entry reads: section in the file, key, value kind, console group, label, help text.
  // Section and group are independent: lrm_type is stored under "LLM" but shown in the "agentic"
  // group, and the "llm" group mixes settings of all three sections. The kinds in use are bool,
  // int, float, string and multiline. Long help texts are written as adjacent literals that the
  // language joins without a gap, so a piece that ends between two words has to carry the space
  // itself.
  static const std::vector<AiConfigKey> keys = {
      // native
      {"nlp", "answer_asks_via_pn", "bool", "native", "Answer via native NL engine",
       "Answer asks with the native SVO/SRO engine, which turns a sentence into SQL without an LLM"},
      {"nlp", "answer_asks_via_pn_when_used_as_agent_tool", "bool", "native", "Native engine as agent tool",
       "Offer the native SVO/SRO engine to the agents as one of their tools"},
      {"nlp", "sql_max_retries", "int", "native", "SQL execution max retries",
       "Maximum retries for SQL query execution before giving up"},
      {"nlp", "sql_retries_sleep_seconds", "int", "native", "SQL retry sleep seconds",
       "Seconds to wait between SQL query execution retries"},
      {"nlp", "native_semantic_matching_enabled", "bool", "native", "Semantic matching of schema terms",
       "When no spelling-based match is found for a term of the sentence, match it to schema entities and attributes "
       "by meaning (e.g. 'activities' to 'task'), using embeddings and no LLM"},
      {"nlp", "native_semantic_match_threshold", "float", "native", "Semantic match threshold",
       "Minimum similarity (0.0 to 1.0) for a semantic match to be accepted. Higher is stricter"},
      {"nlp", "native_semantic_match_max_candidates", "int", "native", "Semantic match max candidates",
       "How many schema candidates a semantic match compares a term with at most"},
      {"nlp", "native_semantic_entity_match_skipped_for_attribute_terms", "bool", "native",
       "Skip semantic entity match for attribute terms",
       "Do not match a term to an entity type by meaning when it names an attribute by spelling (e.g. "
       "'initial_retail_price' stays an attribute instead of becoming the Price entity)"},
      {"nlp", "native_semantic_entity_match_attribute_term_threshold", "int", "native",
       "Attribute term spelling threshold",
       "Minimum spelling similarity (0 to 100) for a term to count as naming an attribute"},
      {"nlp", "keyword_verb_lemma_fallback", "bool", "native", "Match keywords by verb lemma",
       "When a word matches no keyword by spelling, try its lemma, only if the sentence uses it as a verb (e.g. "
       "'optimizing' as 'optimize')"},
      {"nlp", "connector_schema_overrides_dir", "string", "native", "External database schema overrides directory",
       "Local directory (relative to working dir) scanned for per-connector schema-enrichment JSON files "
       "(<database_alias>.json) -- descriptions, valid attribute values and additive/override relations merged into "
       "that External Database Connector's introspected schema"},
      // deterministic
      {"nlp", "answer_asks_via_deterministic_plan_and_execution", "bool", "deterministic",
       "Deterministic plan matching + execution",
       "Answer a sentence with a registered deterministic plan when one matches it, without an LLM"},
      {"nlp", "answer_asks_via_tool_chainer", "bool", "deterministic", "Deterministic tool-chaining",
       "When no registered plan matches, recursively chain already-registered API tools (a 'goal' tool plus "
       "'provider' tools supplying its missing parameters) into a plan on the fly, persist it as a reviewable "
       "candidate, and execute it -- no LLM/LRM involved. Defaults to off; fine-tune the thresholds below before "
       "enabling by default."},
      {"nlp", "tool_chainer_goal_confidence_threshold", "float", "deterministic", "Tool-chaining: goal-tool confidence",
       "Minimum combined semantic+word-overlap score (0.0-1.0) a tool must clear to be picked as the 'goal' tool for "
       "a sentence"},
      {"nlp", "tool_chainer_goal_margin_threshold", "float", "deterministic", "Tool-chaining: goal-tool margin",
       "Minimum margin (0.0-1.0) the winning goal tool's score must have over the runner-up"},
      {"nlp", "tool_parameter_word_subset_match", "bool", "deterministic", "Match tool parameters by words",
       "When a sentence attribute matches no tool parameter by spelling, bind it to the one parameter whose words are "
       "all among the attribute's words (e.g. 'item item name' to item_name)"},
      {"nlp", "tool_chainer_provider_confidence_threshold", "float", "deterministic",
       "Tool-chaining: provider-tool confidence",
       "Same as the goal-tool confidence floor, but for picking a 'provider' tool to supply one missing parameter -- "
       "a narrower, pre-filtered comparison, so calibrated lower"},
      {"nlp", "tool_chainer_provider_margin_threshold", "float", "deterministic", "Tool-chaining: provider-tool margin",
       "Minimum margin (0.0-1.0) the winning provider tool's score must have over the runner-up"},
      {"nlp", "tool_chainer_max_depth", "int", "deterministic", "Tool-chaining: max recursion depth",
       "Circuit breaker: max recursive depth when chasing a tool's missing parameters through other provider tools"},
      {"nlp", "use_db_query_in_nlp_if_available", "bool", "deterministic", "Cache NL queries",
       "Reuse the stored answer for the same sentence instead of recomputing it: native answers re-run their saved "
       "SQL, and other methods' answers are replayed as saved"},
      {"nlp", "use_db_query_in_nlp_if_available_for_agents", "bool", "deterministic", "Cache NL queries for agents",
       "Let the agents reuse the stored answer of the same sentence instead of answering it again"},
      {"nlp", "use_db_query_in_nlp_if_available_for_pandas_ai", "bool", "deterministic", "Cache NL queries for PandasAI",
       "Let PandasAI answering reuse the stored answer of the same sentence instead of answering it again"},
      {"nlp", "determine_attributes_from_classification", "bool", "deterministic",
       "Determine attributes from classification",
       "Classify a token by its content using the entity and attribute classification files edited below"},
      {"nlp", "deterministic_plan_max_transitions", "int", "deterministic", "Plan max transitions",
       "Circuit breaker: max node transitions a registered plan may take before it is aborted as non-terminating "
       "(conditional routing can loop back on itself)"},
      // agentic
      {"nlp", "use_agentic_planner_and_deterministic_executor", "bool", "agentic",
       "Agentic planner + deterministic executor",
       "Use the LRM-based planner with deterministic execution when answering via the agent. Checked before the "
       "workflow agent and non-workflow agent fallbacks, so when enabled it always runs for any sentence that reaches "
       "agent answering -- including one the native SVO/SRO parser already answered correctly, since nothing here "
       "checks native's prior success before invoking this path."},
      {"nlp", "use_workflow_agent", "bool", "agentic", "Workflow agent",
       "Answer with the workflow agent, a graph of steps that calls the available tools"},
      {"nlp", "fallback_from_deterministic_planner_and_executor_to_agentic", "bool", "agentic", "Fallback to agentic",
       "When the planner with deterministic execution gives no answer, fall back to the agentic path"},
      {"nlp", "use_langGraph_agent", "bool", "agentic", "LangGraph agent fallback",
       "Fall back to the graph-based tool-calling agent when the other agents give no answer"},
      {"nlp", "auto_discover_api_tools", "bool", "agentic", "Auto-discover API tools",
       "Discover the host application's own HTTP endpoints as agent tools on first use"},
      {"nlp", "agent_iterations_memory", "int", "agentic", "Agent iterations memory",
       "Max agent conversational-memory iterations (None = unlimited)"},
      {"nlp", "max_agent_execution_retries", "int", "agentic", "Agent execution max retries",
       "Maximum retries of an agent run that fails before giving up"},
      {"nlp", "max_token_limit", "int", "agentic", "Max token limit",
       "Maximum number of tokens an agent's memory may hold"},
      {"LLM", "lrm_type", "string", "agentic", "LRM type",
       "Long Reasoning Model provider (watsonx.ai, openai, ollama, anthropic, deepseek, qwen, kimi, gemini, mistral, "
       "azure_openai, bedrock)"},
      {"LLM", "lrm_model", "string", "agentic", "LRM model", "Model id of the Long Reasoning Model at its provider"},
      {"nlp", "estimate_monetary_value_per_input_token", "string", "agentic", "Est. $ per input token",
       "Estimated monetary value of one input token, used to compute the $ panel on the Executions Usage & Savings "
       "wardence charts. Adjust to your LLM provider's actual pricing."},
      {"nlp", "estimate_monetary_value_per_output_token", "string", "agentic", "Est. $ per output token",
       "Estimated monetary value of one output token, used to compute the $ panel on the Executions Usage & Savings "
       "wardence charts. Adjust to your LLM provider's actual pricing."},
      {"nlp", "estimate_monetary_value_currency", "string", "agentic", "Monetary value currency",
       "ISO 4217 currency code (e.g. USD, EUR, GBP) the two rates above are denominated in. Drives the currency "
       "symbol shown on the Executions Usage & Savings charts and KPI cards."},
      // llm
      {"nlp", "answer_asks_via_llm", "bool", "llm", "Answer via direct LLM",
       "Answer a sentence directly with the LLM when the other methods give no answer"},
      {"nlp", "direct_llm_use_documents", "bool", "llm", "Ground direct LLM answers in documents",
       "Retrieve from the RAG document corpus before answering directly with the LLM, scoped to an NL Chat's "
       "\"Vorodov scope\" selected document URLs when set"},
      {"nlp", "answer_asks_via_pandasai", "bool", "llm", "Answer via PandasAI",
       "Answer a sentence by table analysis of the chat's datasets with PandasAI"},
      {"nlp", "answer_asks_via_pandasai_when_used_as_agent_tool", "bool", "llm", "PandasAI as agent tool",
       "Offer PandasAI table analysis to the agents as one of their tools"},
      {"nlp", "answer_asks_about_results_with_LLM_engine", "bool", "llm", "Summarize results with LLM",
       "Let the LLM write a short summary of the results shown for a sentence"},
      {"LLM", "llm_type", "string", "llm", "LLM type",
       "Generative LLM provider (watsonx.ai, openai, ollama, anthropic, deepseek, qwen, kimi, gemini, mistral, "
       "azure_openai, bedrock)"},
      {"LLM", "llm_model", "string", "llm", "LLM model", "Model id of the generative LLM at its provider"},
      {"LLM", "llm_temperature", "float", "llm", "LLM temperature", "0 = conservative/predictable, 1 = creative"},
      {"LLM", "llm_unreachable_wait_seconds", "float", "llm", "Wait for an unreachable LLM (seconds)",
       "Seconds an ask waits at most for a language model it cannot reach (no connection, or only server errors), "
       "connecting and retrying, before its answer card says that the model could not be reached; the ask's later "
       "calls to that model then fail at once. 0 = only the ask time limit bounds the wait"},
      {"LLM", "watsonx_url", "string", "llm", "watsonx.ai URL",
       "Only used when LLM/LRM type = watsonx.ai. Falls back to the WATSONX_URL environment variable when blank."},
      {"LLM", "watsonx_project_id", "string", "llm", "watsonx.ai project ID",
       "Found in your watsonx.ai project's \"Manage\" tab. Only used when LLM/LRM type = watsonx.ai. Falls back to "
       "the WATSONX_PROJECT_ID environment variable when blank."},
      {"LLM", "azure_endpoint", "string", "llm", "Azure OpenAI endpoint",
       "Only used when LLM/LRM type = azure_openai (e.g., https://my-resource.openai.azure.com/)"},
      {"LLM", "azure_api_version", "string", "llm", "Azure OpenAI API version",
       "API version sent with every Azure OpenAI request"},
      {"LLM", "azure_deployment", "string", "llm", "Azure OpenAI deployment name",
       "Name of the model deployment in the Azure OpenAI resource"},
      {"LLM", "aws_region", "string", "llm", "AWS region (Bedrock)",
       "Only used when LLM/LRM type = bedrock. AWS credentials themselves are never configured here -- set "
       "AWS_ACCESS_KEY_ID / AWS_SECRET_ACCESS_KEY as server environment variables, or rely on an IAM role / "
       "~/.aws/credentials, the same as any other AWS SDK usage"},
      {"LLM", "ollama_base_url", "string", "llm", "Ollama server address",
       "Only used when LLM/LRM type = ollama. Address of the Ollama server (e.g., http://localhost:11434); a server "
       "on this machine when blank"},
      {"LLM", "deepseek_base_url", "string", "llm", "DeepSeek API address",
       "Only used when LLM/LRM type = deepseek. Base address of the DeepSeek API, up to the API version (e.g., "
       "https://api.deepseek.com/v1); DeepSeek's public address when blank"},
      {"LLM", "qwen_base_url", "string", "llm", "Qwen API address",
       "Only used when LLM/LRM type = qwen. Base address of the Qwen API in its OpenAI-compatible mode; Qwen's "
       "public address when blank"},
      {"LLM", "kimi_base_url", "string", "llm", "Kimi API address",
       "Only used when LLM/LRM type = kimi. Base address of the Kimi API (e.g., https://api.moonshot.ai/v1); Kimi's "
       "public address when blank"},
      {"LLM", "llm_verbose", "bool", "llm", "Verbose agent tracing",
       "Write each step of the agents and LLM calls to the server log"},
      {"nlp", "llm_answer_default_confidence", "float", "llm", "LLM default confidence",
       "Fallback confidence for direct LLM answers when logprobs are unavailable"},
      {"nlp", "pandasai_answer_default_confidence", "float", "llm", "PandasAI default confidence",
       "Confidence given to PandasAI answers, which report none of their own"},
      {"nlp", "pandasai_max_retries", "int", "llm", "PandasAI max retries",
       "Maximum retries of a PandasAI analysis that fails before giving up"},
      {"documents", "document_source_urls", "multiline", "llm", "Document source URLs",
       "Comma/newline-separated URLs (PDF, DOCX, XLSX, HTML, MD) for the RAG vector store"},
      {"documents", "documents_dir", "string", "llm", "Documents directory",
       "Local directory scanned for document files (relative to working dir). Zembrota's own bundled help directory "
       "(USER_GUIDE.md) is always scanned in addition to this one, so \"how do I...\" questions about Zembrota's own "
       "features work out of the box."},
      {"documents", "chroma_persist_dir", "string", "llm", "Chroma persist directory",
       "Where the Chroma vector store is persisted (delete to rebuild)"},
      // suggestions
      {"nlp", "enable_voice_input", "bool", "suggestions", "Voice input button",
       "Show the microphone (voice-to-text) button next to the NL Sentence field on the NLChat Composer and "
       "NLSentence Show page. Speech recognition runs entirely in the browser via the Web Speech API \u2014 no audio "
       "leaves the client. Requires Chrome, Edge, or Safari 14.1+; the button is automatically hidden in unsupported "
       "browsers."},
      {"nlp", "enable_ask_suggester_panel", "bool", "suggestions", "Suggestions panel",
       "Show the panel of suggested sentences on chat, model and dashboard pages"},
      {"nlp", "enable_ask_suggester_fallback", "bool", "suggestions", "Native-syntax fallback suggestion",
       "When the native SVO/SRO parser can't answer a sentence and delegates to pandasai/agent/LLM, also suggest a "
       "native-syntax alternative phrasing (keep / add / replace)"},
      {"nlp", "ask_suggester_count", "int", "suggestions", "Suggestions per panel open",
       "How many suggested sentences the panel shows each time it opens"},
      {"nlp", "ask_suggester_llm_proportion", "int", "suggestions", "LLM proportion",
       "Relative weight given to the LLM-backed suggestion method on the model List/Show, Dashboard and Exception "
       "Alert panels. Proportions need not sum to 100; forced to 0 whenever no LLM is configured"},
      {"nlp", "ask_suggester_native_proportion", "int", "suggestions", "Native syntax proportion",
       "Relative weight given to suggestions written in the native engine's syntax"},
      {"nlp", "ask_suggester_deterministic_plan_proportion", "int", "suggestions", "Deterministic plan proportion",
       "Relative weight given to suggestions that a registered deterministic plan answers"},
      {"nlp", "ask_suggester_limit_operand_probability", "float", "suggestions", "Limit-operand inclusion probability",
       "Probability that a native-syntax suggestion includes a row-limit word (first/last/top/bottom/better/worst) "
       "with a fixed limit of 10"},
      {"nlp", "native_maximum_related_models_to_suggest", "int", "suggestions", "Native max related models",
       "Maximum number of related models a native-syntax suggestion may include (an actual count is randomly chosen "
       "between 0 and this value each time)"},
      {"nlp", "native_maximum_models_categorical_fields_to_suggest", "int", "suggestions",
       "Native max categorical fields per model",
       "Maximum number of categorical fields of one model a native-syntax suggestion may use"},
      {"nlp", "native_maximum_models_numeric_fields_to_suggest", "int", "suggestions",
       "Native max numeric fields per model", "Maximum number of numeric fields of one model a native-syntax suggestion "
                                              "may use"},
      {"nlp", "ask_suggester_include_dbconnectors", "bool", "suggestions", "Include External Database Connectors",
       "Let suggestions draw on the tables of the registered External Database Connectors"},
      {"nlp", "ask_suggester_include_unstructured_documents", "bool", "suggestions", "Include Unstructured Documents",
       "Let suggestions draw on the configured documents"},
      {"nlp", "ask_suggester_max_dbconnectors_considered", "int", "suggestions", "Max External DB Connectors considered",
       "Cap on how many registered External Database Connectors are considered at once as a ask-suggester source. "
       "Leave blank for no limit"},
      {"nlp", "enable_attribute_value_entity_synonyms", "bool", "suggestions", "Attribute-value entity synonyms",
       "Let a bare literal (e.g. \"Appointment\") resolve to an entity type (e.g. Encounter) when it is a valid value "
       "of an attribute the host app flagged as that entity type's synonym source in synonyms_<locale>.csv"},
      {"nlp", "attribute_value_entity_synonyms_max_distinct_count", "int", "suggestions",
       "Max distinct values for attribute-value synonyms",
       "When a flagged attribute has no declared valid values, a live SELECT DISTINCT is run as a fallback; results "
       "above this count are skipped rather than registered as synonyms"},
      // all_methods
      {"nlp", "split_sentences_by_intent", "bool", "all_methods", "Split sentences by intent",
       "Split a sentence that asks for several things in turn ('list the customers of Madrid, then count their "
       "orders and show the total') into one sentence per intent before parsing, so each gets its own action and "
       "answer. Steps that refer back to an earlier one ('... and show their descriptions') and shared-object "
       "requests ('show and chart the sales by month') stay whole."},
      {"nlp", "too_low_answering_confidence", "float", "all_methods", "Too-low confidence retry threshold",
       "When an NLSentence's resulting answer confidence comes back below this value (commonly because the answer hit "
       "an error, but any other low-confidence result qualifies too), the whole answering process is retried from "
       "the beginning, trying every answering method again -- native SVO/SRO, deterministic, agentic, hybrid, "
       "PandasAI, direct LLM, and so on."},
      {"nlp", "too_low_answering_confidence_retries", "int", "all_methods", "Too-low confidence max retries",
       "Maximum number of times to retry the whole answering process when the resulting confidence stays below the "
       "threshold above. 0 disables retrying altogether."},
      {"nlp", "zero_row_delegation_max_confidence", "float", "all_methods",
       "Keep empty native results at or above confidence",
       "When a native query returns no rows, the ask is delegated to the other answering methods -- unless the native "
       "answer's confidence is at or above this value and every term of the sentence was matched and every filter "
       "applied, in which case the empty result is kept as the answer. Leave blank to use the high (green) confidence "
       "threshold; a value above 1 always delegates on zero rows."},
      {"nlp", "answer_confidence_high_threshold", "float", "all_methods", "Confidence indicator: high threshold",
       "NL Answer card Confidence indicator turns green at or above this value. Shown on every NL Answer card's title "
       "header (NL Chat and NL Sentence show pages)."},
      {"nlp", "answer_confidence_medium_threshold", "float", "all_methods", "Confidence indicator: medium threshold",
       "NL Answer card Confidence indicator turns yellow at or above this value (and below the high threshold)."},
      {"nlp", "answer_confidence_low_threshold", "float", "all_methods", "Confidence indicator: low threshold",
       "NL Answer card Confidence indicator turns orange at or above this value (and below the medium threshold). "
       "Below this value it turns red (very low confidence)."},
      {"nlp", "token_savings_consumption_high_threshold", "int", "all_methods", "Tokens indicator: high threshold",
       "NL Answer card Tokens savings-consumption indicator turns green at or above this value. The value colored is "
       "(Input+Output Tokens Saved) - (Input+Output Tokens Consumed)."},
      {"nlp", "token_savings_consumption_medium_threshold", "int", "all_methods", "Tokens indicator: medium threshold",
       "NL Answer card Tokens savings-consumption indicator turns yellow at or above this value (and below the high "
       "threshold)."},
      {"nlp", "token_savings_consumption_low_threshold", "int", "all_methods", "Tokens indicator: low threshold",
       "NL Answer card Tokens savings-consumption indicator turns orange at or above this value (and below the medium "
       "threshold). Below this value it turns red (very low)."},
      {"nlp", "ask_deadline_seconds", "float", "all_methods", "Ask time limit (seconds)",
       "Seconds one ask may take on the native road; sentences still waiting then are named, not answered. On every "
       "road, the ask's calls to the language model end by then too, all of them together. 0 = no limit"},
      {"nlp", "sql_statement_timeout_seconds", "float", "all_methods", "SQL statement time-out (seconds)",
       "Seconds one SQL statement may run when a language model wrote it, or when a stored answer runs its statement "
       "again. A statement stopped by it is an error the agent (or the answer) sees, never an answer. 0 = no limit"},
      // datasets
      {"nlp", "dataset_pool_enabled", "bool", "datasets", "Enable Named Dataset Registry",
       "Let answering methods publish and read named, versioned datasets within one NL Chat's execution. When off, "
       "behaves like the legacy anonymous PandasAI-only data lake"},
      {"nlp", "data_lake_context_detail", "string", "datasets", "Prompt context detail",
       "How much dataset detail is injected into answering-method prompts: compact, columns, sample, or full"},
      {"nlp", "named_dataset_max_rows", "int", "datasets", "Max rows per dataset in prompts",
       "Hard cap on how many rows of any single dataset are ever rendered into a prompt, regardless of the prompt "
       "context detail setting"},
      {"nlp", "named_dataset_summarize_row_threshold", "int", "datasets", "Auto-summarize row threshold",
       "Row count above which a dataset is summarized (columns + statistics) instead of dumping raw rows, in the "
       "columns/sample detail modes"},
  };
  // Each int and float entry above has its row in setting_range, found by the key's exact text. A
  // new numeric setting needs a row there as well, and a renamed one needs the same change in both
  // places; otherwise its range is simply none, with no error to show it. The estimated token
  // prices are of kind "string", so they have no range although their text is a number.
  return keys;
}

// What each numeric setting may be. A value outside would not merely be
// unusual: a negative retry count or time limit turns the limit off, a
// confidence above 1 or a share above 100 per cent can never be met.
std::optional<SettingRange> setting_range(const std::string& key) {
  // Bound for the three token thresholds, used with both signs because the coloured figure is a
  // difference: 200 tokens saved against 1500 consumed gives -1300, so a threshold below zero is a
  // sensible choice. A double holds 1e9 exactly.
  constexpr double kBillion = 1e9;
  // Looked up by key alone, without the section, so two settings of the same name in different
  // sections would share one range. Mind the scale when adding a row:
  // native_semantic_match_threshold is a fraction from 0 to 1, while
  // native_semantic_entity_match_attribute_term_threshold runs from 0 to 100, so 80 fits the
  // second and not the first. A range says nothing about whole numbers: 2.5 lies within 0 to 10
  // for sql_max_retries, and only the catalogue's kind "int" tells that it does not fit. Nor does
  // it relate settings to each other, such as the high, medium and low thresholds.
  static const std::map<std::string, SettingRange, std::less<>> ranges = {
      {"sql_max_retries", {0, 10}},
      {"sql_retries_sleep_seconds", {0, 60}},
      {"native_semantic_match_threshold", {0, 1}},
      {"native_semantic_match_max_candidates", {1, 100}},
      {"native_semantic_entity_match_attribute_term_threshold", {0, 100}},
      {"tool_chainer_goal_confidence_threshold", {0, 1}},
      {"tool_chainer_goal_margin_threshold", {0, 1}},
      {"tool_chainer_provider_confidence_threshold", {0, 1}},
      {"tool_chainer_provider_margin_threshold", {0, 1}},
      {"tool_chainer_max_depth", {0, 10}},
      {"deterministic_plan_max_transitions", {1, 1000}},
      {"agent_iterations_memory", {0, 1000}},
      {"max_agent_execution_retries", {0, 10}},
      {"max_token_limit", {1, 10'000'000}},
      {"llm_temperature", {0, 2}},
      // 0 leaves only the ask's own time limit to bound the wait.
      {"llm_unreachable_wait_seconds", {0, 120}},
      {"llm_answer_default_confidence", {0, 1}},
      {"pandasai_answer_default_confidence", {0, 1}},
      {"pandasai_max_retries", {0, 10}},
      {"ask_suggester_count", {0, 50}},
      {"ask_suggester_llm_proportion", {0, 100}},
      {"ask_suggester_native_proportion", {0, 100}},
      {"ask_suggester_deterministic_plan_proportion", {0, 100}},
      {"ask_suggester_limit_operand_probability", {0, 1}},
      {"native_maximum_related_models_to_suggest", {0, 50}},
      {"native_maximum_models_categorical_fields_to_suggest", {0, 50}},
      {"native_maximum_models_numeric_fields_to_suggest", {0, 50}},
      {"ask_suggester_max_dbconnectors_considered", {0, 1000}},
      {"attribute_value_entity_synonyms_max_distinct_count", {0, 100'000}},
      {"too_low_answering_confidence", {0, 1}},
      {"too_low_answering_confidence_retries", {0, 10}},
      // Above 1 always delegates on zero rows, which the help text offers.
      {"zero_row_delegation_max_confidence", {0, 10}},
      {"answer_confidence_high_threshold", {0, 1}},
      {"answer_confidence_medium_threshold", {0, 1}},
      {"answer_confidence_low_threshold", {0, 1}},
      // Saved minus consumed tokens: negative is a real figure here.
      {"token_savings_consumption_high_threshold", {-kBillion, kBillion}},
      {"token_savings_consumption_medium_threshold", {-kBillion, kBillion}},
      {"token_savings_consumption_low_threshold", {-kBillion, kBillion}},
      // 0 is the documented "no limit"; below it the limit would be gone too.
      {"ask_deadline_seconds", {0, 3600}},
      {"sql_statement_timeout_seconds", {0, 3600}},
      {"named_dataset_max_rows", {1, 100'000}},
      {"named_dataset_summarize_row_threshold", {1, 100'000}},
  };
  // The match is exact and minds case: "sql_max_retries" is found, "nlp.sql_max_retries" is not.
  const auto found = ranges.find(key);
  // None means that no range is kept for this key, not that the setting is unknown: a text setting
  // such as llm_model and a misspelt key give the same answer. A caller that has to tell them
  // apart must look in the catalogue.
  if (found == ranges.end()) return std::nullopt;
  // Hands out a copy, so a caller that alters its range leaves the shared table as it is.
  return found->second;
}

// Describes the setting only: neither its current value nor its allowed range is included, so a
// caller that shows those has to add them, the range from setting_range(entry.key). For
// sql_max_retries the result starts with section "nlp", key "sql_max_retries", type "int" and
// subsection "native".
nlohmann::ordered_json ai_config_key_json(const AiConfigKey& entry) {
  // The outer braces become a JSON object because every element is a pair that starts with a
  // string; an element of another form would turn the whole into an array. The ordered type keeps
  // the fields in the order written here.
  return {{"section", entry.section}, {"key", entry.key},     {"type", entry.type},
          {"subsection", entry.subsection}, {"label", entry.label}, {"tooltip", entry.tooltip}};
}

}  // namespace zembrota::nl_endpoints
