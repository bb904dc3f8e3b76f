// `zembrota parse`: the shapes of its outputs (token table, JSON, SVO records
// in text and JSON, text from standard input), and with a damaged language
// pipeline: every kind of damage to a model file is refused before any of its
// tables is used, with a message naming the file and what is wrong, and exit
// status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "build_paths.h"
#include "langpipe/model_io.h"
#include "langpipe/pipeline.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Header fields (little-endian) of a model file.
constexpr size_t kVersionAt = 8, kByteOrderAt = 12, kComponentAt = 16, kChecksumAt = 48, kFlagsAt = 56, kHeader = 64;

// Overwrites four bytes in place in the host's byte order, which matches the file's fields on a
// little-endian machine. It never grows the string, so at + 4 must not exceed its size. The memcpy
// also spares any concern about alignment.
void put32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); }

// Replaces the whole file. The unnamed stream is destroyed at the end of the statement, which
// flushes and closes it, so a run started next reads the complete contents.
void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ParseCommand, PrintsTheTokenTableOrItsJson) {
  testsupport::TempDir tmp;
  apptest::Outcome table = apptest::run_zembrota({"parse", "list the customers"}, tmp.path());
  ASSERT_EQ(table.exit_code, 0) << table.err;
  std::vector<std::string> lines;
  // Splits at newlines without producing an empty last line: for "a\nb\n" the starts are 0 and 2,
  // and 4 equals the size and ends the loop. A last line without a newline is kept too.
  for (std::size_t at = 0, end; at < table.out.size(); at = end + 1) {
    end = table.out.find('\n', at);
    if (end == std::string::npos) end = table.out.size();
    lines.push_back(table.out.substr(at, end - at));
  }
  // An ASSERT, because the checks below index up to lines[4].
  ASSERT_EQ(lines.size(), 5u) << table.out;  // the sentence, the header, one line per token
  EXPECT_EQ(lines[0], "# sentence 1: list the customers");
  for (const char* column : {"i ", "text", "lemma", "pos", "tag", "head", "dep", "morph"})
    EXPECT_NE(lines[1].find(column), std::string::npos) << column;
  // rfind with position 0 can match only at the start, so this is a prefix test. Tokens count from
  // 0, so token 2 follows two leading lines and two other tokens, at index 4.
  EXPECT_EQ(lines[4].rfind("2    customers          customer ", 0), 0u) << lines[4];

  apptest::Outcome json = apptest::run_zembrota({"parse", "--lang", "es", "--json", "lista los clientes"}, tmp.path());
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["lang"], "es");
  EXPECT_EQ(j["text"], "lista los clientes");
  ASSERT_EQ(j["tokens"].size(), 3u);
  for (const char* key : {"i", "text", "idx", "lemma", "pos", "tag", "dep", "head", "morph"})
    EXPECT_TRUE(j["tokens"][2].contains(key)) << key;
  EXPECT_EQ(j["tokens"][2]["text"], "clientes");
}

// Bytes that are no UTF-8 in the ask are replaced in the JSON output, which
// stays valid UTF-8 JSON, in both JSON forms.
TEST(ParseCommand, JsonReplacesInvalidUtf8) {
  testsupport::TempDir tmp;
  // The bytes ff and fe occur nowhere in UTF-8, and e9 opens a three-byte sequence that the end of
  // the string cuts off. The space after \xfe is needed: a hex escape takes every hex digit that
  // follows, and the c of "customers" is one.
  const std::string ask = "list the \xff\xfe customers caf\xe9";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"parse", "--json", ask},
                                               std::vector<std::string>{"parse", "--svo", "--json", ask}}) {
    // The second argument, "--json" or "--svo", tells the two runs apart in a failure message.
    SCOPED_TRACE(args[1]);
    const apptest::Outcome run = apptest::run_zembrota(args, tmp.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    EXPECT_NE(run.out.find("\xEF\xBF\xBD"), std::string::npos) << "the replacement character stands for the bytes";
    EXPECT_EQ(run.out.find('\xff'), std::string::npos);
    EXPECT_EQ(run.out.find('\xe9'), std::string::npos);
  }
}

TEST(ParseCommand, PrintsTheSvoRecordsOfAnAskAndReadsStandardInput) {
  testsupport::TempDir tmp;
  apptest::Outcome text = apptest::run_zembrota({"parse", "--svo", "list the customers"}, tmp.path());
  ASSERT_EQ(text.exit_code, 0) << text.err;
  for (const char* line : {"# sentence 1: list the customers\n", "  Sentence_0.1  [", "    verbs:             ['list']\n",
                           "    objects:           ['customers']\n"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;

  apptest::Outcome json = apptest::run_zembrota({"parse", "--svo", "--json", "list the customers"}, tmp.path());
  ASSERT_EQ(json.exit_code, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["sentence_text"], "list the customers");
  const auto& record = j[0]["SVO_sub_sentences_structures_in_a_sentence"].at(0);
  EXPECT_EQ(record["type"], "Sentence_0.1");
  EXPECT_EQ(record["verbs"], nlohmann::json::array({"list"}));
  EXPECT_EQ(record["objects"], nlohmann::json::array({"customers"}));

  // Without a text (or with "-") the text is read from standard input.
  const fs::path input = tmp.path() / "ask.txt";
  // The temporary stream closes here, so the text is on disk before the shell opens the file.
  std::ofstream(input) << "show the products";
  // This run goes through a shell for the sake of the input redirection. The single quotes keep
  // paths with spaces whole, but neither path may itself contain a single quote.
  const std::string command = std::string("'") + ZEMBROTA_BINARY + "' parse - < '" + input.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose waits for the command and returns its wait status, which is 0 only after a normal exit
  // with status 0. The loop above has read to the end of the output by then.
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(out.rfind("# sentence 1: show the products\n", 0), 0u) << out;
}

TEST(ParseCommand, DamagedModelFilesAreRefusedWithTheFileAndTheFault) {
  testsupport::TempDir tmp;
  const fs::path dir = tmp.path() / "es";
  // The model is looked up before LANGPIPE_MODEL_DIR is redirected, and only the copy is damaged
  // below.
  fs::copy(langpipe::find_model_dir("es"), dir, fs::copy_options::recursive);
  testsupport::ScopedEnv models("LANGPIPE_MODEL_DIR", tmp.path().string());
  testsupport::ScopedEnv cache("XDG_CACHE_HOME", (tmp.path() / "cache").string());
  const fs::path tagger = dir / "tagger.bin";
  const std::string original = testsupport::read_file(tagger);
  // Read while the file is still sound: the packed case needs the payload after earlier cases have
  // overwritten the file.
  const std::string payload = langpipe::read_model_payload(tagger, "tagger");
  const std::vector<std::string> parse = {"parse", "--lang", "es", "muestra los clientes de Madrid"};

  struct Case {
    const char* damage;
    // A function rather than a string, so that a case's bytes are made only when its turn comes;
    // the packed case writes to the tagger file while making them.
    std::function<std::string()> bytes;
    const char* message;
  };
  // Each call starts from a fresh copy of the original, so damage does not add up across cases.
  // The change is captured by value because the parameter is gone once this lambda returns.
  auto changed = [&](auto change) {
    return [&original, change] {
      std::string b = original;
      change(b);
      return b;
    };
  };
  // Writes a valid packed file first and reads it back, so that the given change is the only thing
  // wrong with it.
  auto packed_then = [&](auto change) {
    return [&, change] {
      langpipe::write_model_file(tagger, "tagger", payload, langpipe::ModelFileForm::kPacked);
      std::string b = testsupport::read_file(tagger);
      change(b);
      return b;
    };
  };
  // Header cases leave the rest of the file intact, so each expects the message for its own field
  // rather than a checksum error. An empty file counts as a wrong magic number, not as truncated.
  // XOR with a nonzero mask is certain to change the byte. The packed case skips the header: in a
  // file of 1000 bytes it alters byte 64 + 500 = 564, which needs a file longer than 128 bytes.
  const Case cases[] = {
      {"another kind of file", [] { return std::string("PK\x03\x04 an archive, not a model"); }, "wrong magic number"},
      {"empty", [] { return std::string(); }, "wrong magic number"},
      {"cut inside the header", changed([](std::string& b) { b.resize(40); }), "is truncated: 40 bytes"},
      {"written big-endian", changed([](std::string& b) { put32(b, kByteOrderAt, 0x04030201); }), "other byte order"},
      {"an older format", changed([](std::string& b) { put32(b, kVersionAt, 1); }), "has format version 1"},
      {"a newer format", changed([](std::string& b) { put32(b, kVersionAt, 3); }), "has format version 3"},
      {"another component", changed([](std::string& b) { std::memcpy(b.data() + kComponentAt, "parser\0", 7); }),
       "holds a 'parser' component, expected 'tagger'"},
      {"an unknown flag", changed([](std::string& b) { put32(b, kFlagsAt, 8); }), "unknown header flag"},
      {"cut inside the payload", changed([](std::string& b) { b.resize(b.size() - 1000); }),
       "but its header announces"},
      {"bytes added at the end", changed([](std::string& b) { b += "tail"; }), "but its header announces"},
      {"a changed byte in the tables", changed([](std::string& b) { b[b.size() / 2] ^= 0x10; }),
       "checksum of its contents does not match"},
      {"a changed checksum", changed([](std::string& b) { b[kChecksumAt] ^= 0x01; }),
       "checksum of its contents does not match"},
      {"packed, a changed byte in the compressed data", packed_then([](std::string& b) { b[kHeader + b.size() / 2] ^= 0x10; }),
       "is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damage);
    // The argument is evaluated before write_bytes opens the file, so the packed case can use the
    // same path while building its bytes.
    write_bytes(tagger, c.bytes());
    apptest::Outcome run = apptest::run_zembrota(parse, tmp.path());
    // EXPECT lets the remaining cases run after one fails.
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(tagger.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }

  fs::remove(tagger);
  apptest::Outcome missing = apptest::run_zembrota(parse, tmp.path());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find(tagger.string() + " is missing or unreadable"), std::string::npos) << missing.err;

  // With the original bytes back, the same command succeeds in the same directories, which ties
  // the failures above to the damage and not to the copied model or the environment.
  write_bytes(tagger, original);
  apptest::Outcome sound = apptest::run_zembrota(parse, tmp.path());
  EXPECT_EQ(sound.exit_code, 0) << sound.err;
  EXPECT_NE(sound.out.find("clientes"), std::string::npos) << sound.out;
}

}  // namespace
