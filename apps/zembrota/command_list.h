// The subcommands of the zembrota executable: name, options and one line of
// help. The program (main.cpp) lists them and refuses an unknown one before
// it loads the library that runs them, so --help and a mistyped command cost
// no more than starting a small program; a usage error quotes the line here.
#pragma once
#include <string_view>

namespace zembrota::app {

struct CommandLine {
  const char* name;
  const char* usage;    // options, shown after the name
  const char* summary;  // one line
};

// In name order, as --help lists them.
inline constexpr CommandLine kCommandLines[] = {
    {"ask",
     "[--db URL | --connector ALIAS] [--lang en|es] [--json] [--no-record] [--schema] [--trace] [--html FILE [--view TYPE]] ASK",
     "answer ASK: print each sentence's SQL and first rows, the method that answered it, its confidence and the"
     " methods tried (exit 0 every sentence answered, 3 some sentence not answered, 1 error, 2 usage error; --db: that database alone;"
     " --no-record: keep no record in the \"terminal\" chat; --schema: show each sentence schema; --trace: the"
     " engine's log on standard error; --html: also write the answer page to FILE, each sentence's rows in the"
     " dashboard view TYPE, default table; with [LLM] configured and its key set, an ask no other method answers"
     " is answered by the agents over the chat's tools, or by the language model alone; exit 1 when the model"
     " could not be called)"},
    {"demo-db",
     "[--db URL]",
     "create the host tables and the demo data (never over existing data)"},
    {"parse",
     "[--lang en|es] [--json] [--ud] [--labels] [--names] [--conllu] [--svo] TEXT",
     "print the tokens of TEXT with lemma, tags, head and label (--conllu: CoNLL-U from standard input;"
     " --svo: the subject-verb-object records the reader makes of an ask; --names: the host database's labels"
     " of several words read as one name, as asks are read)"},
    {"schema",
     "[--db URL [--alias NAME]] [--lang en|es] [--json]",
     "print the data schema asks are matched against (entity types, attributes, relations)"},
    {"serve",
     "[--host ADDR] [--port N] [--db URL]",
     "run the host application with the NL module"},
    {"synonyms",
     "save [--lang en|es] [--db URL] [--json] FILE",
     "check the colloquial terms of FILE against the database and, when all are valid, make FILE the host's synonyms"
     " file of the language (exit 0 saved, 1 refused: nothing written, 2 usage)"},
    {"user",
     "add LOGIN [--admin] [--db URL]",
     "add a user (password read from the terminal or standard input)"},
};

// The line of the command `name`, or nullptr when there is no such command.
inline const CommandLine* find_command_line(std::string_view name) {
  for (const CommandLine& line : kCommandLines)
    if (name == line.name) return &line;
  return nullptr;
}

}  // namespace zembrota::app
