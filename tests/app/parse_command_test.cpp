// `zembrota parse` with a damaged language pipeline: every kind of damage to
// a model file is refused before any of its tables is used, with a message
// naming the file and what is wrong, and exit status 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/run_zembrota.h"
#include "langpipe/model_io.h"
#include "langpipe/pipeline.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Header fields (little-endian) of a model file.
constexpr size_t kVersionAt = 8, kByteOrderAt = 12, kComponentAt = 16, kChecksumAt = 48, kFlagsAt = 56, kHeader = 64;

void put32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); }

void write_bytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ParseCommand, DamagedModelFilesAreRefusedWithTheFileAndTheFault) {
  testsupport::TempDir tmp;
  const fs::path dir = tmp.path() / "es";
  fs::copy(langpipe::find_model_dir("es"), dir, fs::copy_options::recursive);
  testsupport::ScopedEnv models("LANGPIPE_MODEL_DIR", tmp.path().string());
  testsupport::ScopedEnv cache("XDG_CACHE_HOME", (tmp.path() / "cache").string());
  const fs::path tagger = dir / "tagger.bin";
  const std::string original = testsupport::read_file(tagger);
  const std::string payload = langpipe::read_model_payload(tagger, "tagger");
  const std::vector<std::string> parse = {"parse", "--lang", "es", "muestra los clientes de Madrid"};

  struct Case {
    const char* damage;
    std::function<std::string()> bytes;
    const char* message;
  };
  auto changed = [&](auto change) {
    return [&original, change] {
      std::string b = original;
      change(b);
      return b;
    };
  };
  auto packed_then = [&](auto change) {
    return [&, change] {
      langpipe::write_model_file(tagger, "tagger", payload, langpipe::ModelFileForm::kPacked);
      std::string b = testsupport::read_file(tagger);
      change(b);
      return b;
    };
  };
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
    write_bytes(tagger, c.bytes());
    apptest::Outcome run = apptest::run_zembrota(parse, tmp.path());
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_NE(run.err.find(tagger.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }

  fs::remove(tagger);
  apptest::Outcome missing = apptest::run_zembrota(parse, tmp.path());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find(tagger.string() + " is missing or unreadable"), std::string::npos) << missing.err;

  write_bytes(tagger, original);
  apptest::Outcome sound = apptest::run_zembrota(parse, tmp.path());
  EXPECT_EQ(sound.exit_code, 0) << sound.err;
  EXPECT_NE(sound.out.find("clientes"), std::string::npos) << sound.out;
}

}  // namespace
