/*
 * Checks the host's shared services: context variables and locale, the translation catalogue, file
 * replacement, logging and module loading. Much of what they touch outlives a single test, such as
 * the log sink, the threshold source, the request locale and the registered modules. The tests
 * therefore put the log hooks and the locale back before they end, and give their modules names of
 * their own. The catalogue reader is held against the general JSON parser, and the file tests look
 * at the folder as well as the content, so that leftovers show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/files.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "support/test_support.h"

using namespace hostkit;

TEST(ContextVars, CapturedContextKeepsChangesAcrossThreads) {
  // Static, so that the lambdas below can use it without capturing it, on whichever thread they
  // run.
  static ContextVar<int> counter("counter", 0);
  auto token = counter.set(1);
  Context ctx = Context::capture();
  counter.set(99);  // later changes of the caller do not reach the capture
  // The capture holds 1, and each run writes its change back into the context: 1 becomes 2, 3 and
  // then 4, though every step has a new thread. The join comes before the next step because a
  // context that is still being run refuses a second entry.
  for (int step = 0; step < 3; ++step) {
    std::thread worker([&] { ctx.run([] { counter.set(counter.get() + 1); }); });
    worker.join();
  }
  int seen = 0;
  ctx.run([&] { seen = counter.get(); });
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(counter.get(), 99);
  std::thread fresh([] { EXPECT_EQ(counter.get(), 0) << "a new thread starts with defaults"; });
  fresh.join();
  // The token undoes the first set, so the value goes back to 0 and not to 1, although 99 was set
  // in between.
  counter.reset(token);
  EXPECT_EQ(counter.get(), 0);
}

TEST(ContextVars, AContextCannotBeEnteredTwice) {
  Context ctx = Context::capture();
  // The refusal holds only while the outer run lasts. Once it has returned, the same context can
  // be entered again.
  ctx.run([&] { EXPECT_THROW(ctx.run([] {}), std::runtime_error); });
  EXPECT_NO_THROW(ctx.run([] {}));
}

TEST(Locale, AcceptLanguageAndTranslation) {
  struct Case {
    const char* header;
    const char* locale;
  };
  // The highest q among the supported languages wins, whatever the order: "en;q=0.2, es;q=0.7"
  // gives es. French is passed over, so es wins there with 0.5. With q=0 a language is excluded,
  // and when nothing is left the answer is en.
  const Case cases[] = {{"es-ES,es;q=0.9,en;q=0.8", "es"}, {"en-US,en;q=0.9", "en"}, {"fr-FR,es;q=0.5", "es"},
                        {"de", "en"},  {"", "en"}, {"en;q=0.2, es;q=0.7", "es"}, {"es;q=0", "en"}};
  for (const auto& c : cases) EXPECT_EQ(resolve_locale_from_accept_language(c.header), c.locale) << c.header;

  const std::string text = "NLChat not found";
  EXPECT_EQ(_(text), text);
  auto token = set_request_locale("es-MX");
  EXPECT_EQ(get_request_locale(), "es");
  EXPECT_EQ(_(text), "No se ha encontrado el chat");
  EXPECT_EQ(_("A text with no translation"), "A text with no translation");
  reset_request_locale(token);
  EXPECT_EQ(get_request_locale(), "en");
}

// What the general JSON parser makes of a catalogue's text: the reading the
// catalogue's own reader must give, entries and errors alike.
std::optional<CatalogueEntries> general_reading(std::string_view text) {
  try {
    CatalogueEntries entries;
    const auto doc = nlohmann::json::parse(text);
    // The parser has already merged repeated keys, the last one winning. So "Open" given first as
    // a text and then as null leaves no entry at all, and the catalogue's reader has to drop the
    // earlier text too.
    for (const auto& [english, translation] : doc.items())
      if (translation.is_string()) entries.insert_or_assign(english, translation.get<std::string>());
    return entries;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Turns any exception into nullopt, so that a refusal can be compared like a result and differing
// error messages do not matter.
std::optional<CatalogueEntries> catalogue_reading(std::string_view text) {
  try {
    return parse_catalogue(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TEST(Locale, CatalogueTextReadsAsTheGeneralParserReadsIt) {
  struct Case {
    std::string text;
    std::optional<CatalogueEntries> entries;  // nullopt: refused
  };
  // The refused byte sequences are each invalid UTF-8 in another way: a lead byte without its
  // continuation, overlong forms (C0 AF, E0 80 AF), a surrogate (ED A0 80), a code point above
  // U+10FFFF (F4 90 80 80), a lone continuation byte and a text cut off inside a character. A byte
  // order mark at the start is accepted.
  const Case cases[] = {
      {"{}", CatalogueEntries{}},
      {" \t\r\n{ \"Save\" : \"Guardar\" ,\n \"Close\":\"Cerrar\" } \n",
       CatalogueEntries{{"Close", "Cerrar"}, {"Save", "Guardar"}}},
      {R"({"Say \"hi\"": "Di \"hola\"\t\\ \/ \n\r\b\f"})",
       CatalogueEntries{{"Say \"hi\"", "Di \"hola\"\t\\ / \n\r\b\f"}}},
      {"{\"Year\": \"A\xC3\xB1o\", \"\xE2\x82\xAC\": \"\xF0\x9F\x98\x80\"}",
       CatalogueEntries{{"Year", "A\xC3\xB1o"}, {"\xE2\x82\xAC", "\xF0\x9F\x98\x80"}}},
      {R"({"Open": "Abrir", "Open": "Abre"})", CatalogueEntries{{"Open", "Abre"}}},
      {R"({"Open": "Abrir", "Count": 3, "Flag": true, "More": {"a": "b"}})",
       CatalogueEntries{{"Open", "Abrir"}}},
      {R"({"Open": "Abrir", "Open": null})", CatalogueEntries{}},
      {R"({"Caf\u00e9": "caf\u00E9 \ud83d\ude00"})",
       CatalogueEntries{{"Caf\xC3\xA9", "caf\xC3\xA9 \xF0\x9F\x98\x80"}}},
      {"\xEF\xBB\xBF{\"Open\": \"Abrir\"}", CatalogueEntries{{"Open", "Abrir"}}},
      {"", std::nullopt},
      {"{", std::nullopt},
      {R"({"Open": "Abrir",})", std::nullopt},
      {R"({"Open": "Abrir"} {})", std::nullopt},
      {R"({"Open" "Abrir"})", std::nullopt},
      {R"({"Open": "Abrir)", std::nullopt},
      {R"({"Open": "Ab\qrir"})", std::nullopt},
      {"{\"Open\": \"Ab\nrir\"}", std::nullopt},
      {"{\"Open\": \"Ab\xC3\"}", std::nullopt},
      {"{\"Open\": \"\xC0\xAF\"}", std::nullopt},
      {"{\"Open\": \"\xED\xA0\x80\"}", std::nullopt},
      {"{\"Open\": \"\xF4\x90\x80\x80\"}", std::nullopt},
      {"{\"Open\": \"\xE0\x80\xAF\"}", std::nullopt},
      {"{\"Open\": \"\xA9\"}", std::nullopt},
      {"{\"Open\": \"\xE2\x82", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(catalogue_reading(c.text), c.entries) << c.text;
    // Compared with the general parser as well, so a wrong expectation in the table cannot pass
    // unnoticed.
    EXPECT_EQ(catalogue_reading(c.text), general_reading(c.text)) << c.text;
  }

  const std::string packaged = read_file_bytes(packaged_catalogue_dir() + "/es.json");
  const auto entries = catalogue_reading(packaged);
  // An assertion that stops the test, since the lines below dereference the optional.
  ASSERT_TRUE(entries.has_value());
  EXPECT_GT(entries->size(), 100u);
  EXPECT_EQ(entries, general_reading(packaged));
  // The catalogue the translations are looked up in reads the same.
  for (const auto& [english, translation] : *entries) EXPECT_EQ(translate(english, "es"), translation) << english;
}

TEST(Files, AtomicReplaceUnderConcurrentWriters) {
  testsupport::TempDir dir;
  auto path = dir.path() / "sub" / "registry.json";
  std::vector<std::thread> writers;
  for (int i = 0; i < 8; ++i)
    writers.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) {
        // Reading and writing share one lock. With the lock around the write alone, two threads
        // could read the same old text and the later write would drop the other's line. All 8 * 20
        // = 160 lines must survive.
        with_file_lock(path, [&] {
          std::string old = std::filesystem::exists(path) ? testsupport::read_file(path) : "";
          atomic_write_file(path, old + std::to_string(i) + "\n", /*locked=*/true);
        });
      }
    });
  for (auto& w : writers) w.join();
  auto text = testsupport::read_file(path);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 160) << "no read-modify-write was lost";
  int leftovers = 0;
  // Counts every entry other than the target, so a lock file left in this folder would fail the
  // test as well.
  for (auto& entry : std::filesystem::directory_iterator(path.parent_path())) leftovers += entry.path() != path;
  EXPECT_EQ(leftovers, 0) << "no temporary file stays behind";
}

// Staged files: written beside their target, put in place only by commit();
// one never committed, or whose rename fails, leaves no trace.
TEST(Files, StagedFilesReplaceTheirTargetOnlyWhenCommitted) {
  testsupport::TempDir dir;
  const auto target = dir.write("conf/a.ini", "old\n");
  auto entries = [&] {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(target.parent_path()))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  };
  {
    StagedFile staged(target, "new\n");
    // The temporary shares the target's folder, and so normally its file system, which a rename
    // needs to replace the target in one step.
    EXPECT_EQ(staged.temporary().parent_path(), target.parent_path());
    EXPECT_EQ(staged.temporary().extension(), ".tmp");
    EXPECT_EQ(testsupport::read_file(target), "old\n");
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"a.ini"}) << "an uncommitted file is removed";
  EXPECT_EQ(testsupport::read_file(target), "old\n");

  StagedFile(target, "new\n", 0600).commit();
  EXPECT_EQ(testsupport::read_file(target), "new\n");
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A folder where the file should go: the rename fails and the temporary goes.
  std::filesystem::create_directories(target.parent_path() / "b.ini");
  StagedFile blocked(target.parent_path() / "b.ini", "x");
  EXPECT_THROW(blocked.commit(), std::filesystem::filesystem_error);
  // The staged file is still in scope here, so the failed commit itself must have removed the
  // temporary, not the destructor.
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.ini", "b.ini"}));
}

TEST(Log, ThresholdSinkAndNeverThrowing) {
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it has to be taken out before the test
  // returns.
  set_log_sink([&](int, const std::string& line, std::string_view) { lines.push_back(line); });
  set_log_threshold_source([] { return 1; });
  pn_log(1, {"Signal receiver error:", "boom"});
  pn_log(2, "hidden at threshold 1");
  // A threshold source that throws must not reach the caller of pn_log. The default threshold
  // applies instead and lets level 1 through.
  set_log_threshold_source([]() -> int { throw std::runtime_error("broken configuration"); });
  pn_log(1, "still logged with the default threshold");
  set_log_threshold_source(nullptr);
  set_log_sink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"Signal receiver error: boom", "still logged with the default threshold"}));
}

TEST(Modules, LoadsRegisteredModulesOnceAndNamesUnknownOnes) {
  static int loads = 0;
  // The two modules load each other, so loading has to cope with the cycle. Each on_load runs
  // once, 1 + 10 = 11, and the second load_module adds nothing.
  register_module({.name = "zembrota.test.a", .loads = {"zembrota.test.b"}, .on_load = [] { ++loads; }});
  register_module({.name = "zembrota.test.b", .loads = {"zembrota.test.a"}, .on_load = [] { loads += 10; }});
  load_module("zembrota.test.a");
  load_module("zembrota.test.a");
  EXPECT_EQ(loads, 11);
  EXPECT_TRUE(module_is_loaded("zembrota.test.b"));
  try {
    load_module("zembrota.modules.nope");
    FAIL();
  } catch (const ModuleNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("zembrota.modules.nope"), std::string::npos);
  }
}

TEST(Modules, AModuleRequiringEveryLoadFailsOnAMissingOneAndStaysUnloaded) {
  static int loads = 0;
  register_module({.name = "zembrota.test.lenient", .loads = {"zembrota.test.absent"}, .on_load = [] { ++loads; }});
  load_module("zembrota.test.lenient");
  EXPECT_EQ(loads, 1) << "a module not built in is passed over";

  register_module({.name = "zembrota.test.strict",
                   .loads = {"zembrota.test.lenient", "zembrota.test.absent"},
                   .on_load = [] { loads += 10; },
                   .requires_every_load = true});
  // The second attempt shows that the first left no mark behind: it fails with the same error
  // instead of passing the module off as loaded.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      load_module("zembrota.test.strict");
      FAIL() << "loaded without zembrota.test.absent";
    } catch (const ModuleNotFound& e) {
      EXPECT_NE(std::string(e.what()).find("'zembrota.test.absent'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("'zembrota.test.strict'"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(module_is_loaded("zembrota.test.strict")) << "a failed load is tried again, never half done";
  }
  // Still 1: the strict module's on_load never ran, and the lenient one, already loaded, was not
  // run again.
  EXPECT_EQ(loads, 1);

  // Once the missing module is registered, the strict one loads (its
  // replacement loads anew).
  register_module({.name = "zembrota.test.absent"});
  load_module("zembrota.test.strict");
  EXPECT_EQ(loads, 11);
  // Registering a name again clears its loaded state, so the new on_load runs at the next load: 11
  // + 100 = 111.
  register_module({.name = "zembrota.test.strict", .on_load = [] { loads += 100; }});
  EXPECT_FALSE(module_is_loaded("zembrota.test.strict"));
  load_module("zembrota.test.strict");
  EXPECT_EQ(loads, 111);
}
