// Locale labels: humanised names, the front end's catalogue with its cache,
// the locale check on every path a locale reaches, declared and enumeration
// values.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using testsupport::ScopedCwd;
using testsupport::TempDir;

namespace {

// A space goes in where a small letter or a digit meets a plain capital, so "line2Address" gives
// "Line2 Address" while "address_line2" keeps its digit attached. Letters after the first of a
// word are lowered, hence "customerID" to "Customer Id" and "HTTPServer", with no such meeting
// point, to "Httpserver". An accented capital opens no word: "niñoÁrbol" stays one.
TEST(HumanizeName, FollowsTheFrontEndLabelConvention) {
  const std::pair<std::string, std::string> cases[] = {
      {"first_name", "First Name"},         {"MedicationRequest", "Medication Request"},
      {"Patient", "Patient"},               {"nl_chat_language", "Nl Chat Language"},
      {"parent_task_id", "Parent Task Id"}, {"customerID", "Customer Id"},
      {"HTTPServer", "Httpserver"},         {"address_line2", "Address Line2"},
      {"line2Address", "Line2 Address"},    {"añoFiscal", "Año Fiscal"},
      {"niñoÁrbol", "Niñoárbol"},           {"_private__field_", "Private Field"},
      {"", ""},
  };
  for (const auto& [name, label] : cases) EXPECT_EQ(_humanize_name(name), label) << name;
  // A value that is no string is labelled by its text.
  EXPECT_EQ(_humanize_name(hostkit::Value(42)), "42");
}

// The whole string has to match: two small letters, then at most a hyphen and two letters of
// either case. A trailing slash, a bare hyphen or a digit in the region fails.
TEST(FileLocale, OnlyTwoLettersWithAnOptionalRegionReachAPath) {
  for (const char* good : {"en", "es", "es-MX", "pt-br"}) EXPECT_TRUE(is_valid_file_locale(good)) << good;
  for (const char* bad : {"EN", "e", "eng", "es_ES", "es-MXX", "../x", "es/", "es-", "", "e1", "es-1A"})
    EXPECT_FALSE(is_valid_file_locale(bad)) << bad;
  try {
    require_file_locale("../../etc/passwd");
    FAIL() << "no error";
  } catch (const InvalidLocaleError& e) {
    // The message quotes the rejected locale as it was given.
    EXPECT_NE(std::string(e.what()).find("invalid locale '../../etc/passwd'"), std::string::npos) << e.what();
  }
}

// The front end's catalogue folder, named by the setting.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("server/pn_config.ini",
              "[nlp]\nhost_i18n_catalog_dir = " + (dir.path() / "frontend/public/i18n").string() + "\n");
    // The setting is cached, so the reset comes after the file is written; otherwise a
    // configuration read earlier could still answer.
    zembrota::data_substrate::pn_reset_config_cache();
  }
  // Keeps this fixture's folder from reaching the next test through the cached setting.
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }
  void write(const std::string& locale, const std::string& text) {
    auto path = dir.write("frontend/public/i18n/" + locale + ".json", text);
    // Two writes in quick succession could carry the same file time and look unchanged to the
    // cache. The counter runs on across tests, so the first write is stamped one second ahead, the
    // second two seconds, and so on.
    static int tick = 0;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++tick));
  }
  TempDir dir;
  // The comma expression creates the folder before entering it. Members are destroyed in reverse
  // order, so the working directory is left before the temporary folder goes; keep cwd declared
  // after dir.
  ScopedCwd cwd{(std::filesystem::create_directories(dir.path() / "server"), dir.path() / "server")};
};

// Without the setting, a catalogue beside the working directory (a parent
// folder anyone may share) is never read.
TEST(CatalogueFolder, NoneIsFoundRelativeToTheWorkingDirectory) {
  TempDir dir;
  dir.write("frontend/public/i18n/fr.json", R"({"Patient": "Intrus"})");
  std::filesystem::create_directories(dir.path() / "server");
  // From here the catalogue lies at ../frontend/public/i18n, and no pn_config.ini names it.
  ScopedCwd cwd(dir.path() / "server");
  zembrota::data_substrate::pn_reset_config_cache();
  EXPECT_EQ(locale_label_for_entity("Patient", "fr"), "Patient");
}

TEST_F(Catalogue, EnglishAndNoLocaleTouchNothing) {
  // The text differs from the name, so reading this file for English would show up in the label.
  write("en", R"({"Patient": "Paciente"})");
  for (std::optional<std::string> locale : {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("en")}) {
    EXPECT_TRUE(_load_host_i18n_catalog(locale)->empty());
    EXPECT_EQ(locale_label_for_entity("Patient", locale), "Patient");
  }
}

TEST_F(Catalogue, EntityNameFirstThenItsHumanisedForm) {
  write("fr", R"({"Patient": "Patient·e", "Medication Request": "Ordonnance", "First Name": "Prénom", "cost": "coût",
                  "Blank": ""})");
  EXPECT_EQ(locale_label_for_entity("Patient", "fr"), "Patient·e");
  EXPECT_EQ(locale_label_for_entity("MedicationRequest", "fr"), "Ordonnance");
  EXPECT_EQ(locale_label_for_attribute("first_name", "fr"), "Prénom");
  EXPECT_EQ(locale_label_for_attribute("cost", "fr"), "cost");  // attributes are looked up humanised only
  // An empty translation is used as it stands, with no return to the name.
  EXPECT_EQ(locale_label_for_entity("Blank", "fr"), "");
  EXPECT_EQ(locale_label_for_entity("", "fr"), "");
  // Both keys are present, so the exact name has to win over the humanised one.
  write("fr", R"({"MedicationRequest": "Prescription", "Medication Request": "Ordonnance"})");
  EXPECT_EQ(locale_label_for_entity("MedicationRequest", "fr"), "Prescription");
}

TEST_F(Catalogue, BrokenFilesGiveTheNamesAndAreReadAgainOnlyWhenRewritten) {
  EXPECT_EQ(locale_label_for_entity("Patient", "de"), "Patient");  // no file
  write("de", "{not json");
  EXPECT_EQ(locale_label_for_entity("Patient", "de"), "Patient");
  // Holding the first result keeps its address from being reused, so equal pointers mean the same
  // catalogue. A file that fails to parse is cached too.
  auto cached = _load_host_i18n_catalog("de");
  EXPECT_EQ(cached.get(), _load_host_i18n_catalog("de").get());  // served from the cache
  // Valid JSON that is no object counts as an empty catalogue.
  write("de", R"(["Patient"])");
  EXPECT_TRUE(_load_host_i18n_catalog("de")->empty());
  // The j delimiter is needed because the text itself contains a closing parenthesis followed by a
  // quote.
  write("de", R"j({"Patient": "Patient (de)"})j");
  EXPECT_EQ(locale_label_for_entity("Patient", "de"), "Patient (de)");
}

TEST_F(Catalogue, UpperCaseOrRegionlessFormsAreNotEnglish) {
  EXPECT_EQ(locale_label_for_entity("Patient", "en-US"), "Patient");
  // Upper case is refused with an error, not taken for English.
  EXPECT_THROW(locale_label_for_entity("Patient", "EN"), InvalidLocaleError);
  EXPECT_THROW(_load_host_i18n_catalog("../secrets"), InvalidLocaleError);
}

TEST_F(Catalogue, ModelLabelsServeSpanishAndTheCatalogueWins) {
  hostkit::Model model = schematest::make_model("LabelProbeModel", "label_probe", {{"probe_value", hostkit::ColumnKind::Text, "", false, {}, "Valor de prueba"}});
  model.label_es = "Sonda";
  hostkit::register_model(model);
  // No es.json exists yet, so the label comes from the registered model.
  EXPECT_EQ(locale_label_for_entity("LabelProbeModel", "es"), "Sonda");
  EXPECT_EQ(locale_label_for_attribute("probe_value", "es"), "Valor de prueba");
  // A regional locale is served by the model's Spanish labels.
  EXPECT_EQ(locale_label_for_attribute("probe_value", "es-MX"), "Valor de prueba");
  // Without a translation the raw attribute name comes back, not "Probe Value".
  EXPECT_EQ(locale_label_for_attribute("probe_value", "fr"), "probe_value");
  // The earlier lookups found no file, and that result must not outlast its creation.
  write("es", R"({"Probe Value": "Valor medido"})");
  EXPECT_EQ(locale_label_for_attribute("probe_value", "es"), "Valor medido");
}

TEST(DeclaredValues, LiteralFieldsAndEnumerations) {
  auto model = schematest::make_model("M", "m", {{"lang", hostkit::ColumnKind::Text, "", false, {"en", "es"}}, {"plain"}});
  EXPECT_EQ(_extract_literal_field_valid_values(model, "lang"), (std::vector<std::string>{"en", "es"}));
  // A column without declared values and an unknown column both give no list, rather than an empty
  // one.
  EXPECT_EQ(_extract_literal_field_valid_values(model, "plain"), std::nullopt);
  EXPECT_EQ(_extract_literal_field_valid_values(model, "missing"), std::nullopt);
  EXPECT_EQ(_extract_enum_column_valid_values("ENUM('Open', 'Closed')"), (std::vector<std::string>{"Open", "Closed"}));
  // A doubled quote stands for one quote, and a comma inside quotes separates nothing. The keyword
  // is read in either case.
  EXPECT_EQ(_extract_enum_column_valid_values("enum('it''s','b,c')"), (std::vector<std::string>{"it's", "b,c"}));
  EXPECT_EQ(_extract_enum_column_valid_values("VARCHAR(40)"), std::nullopt);
  // The cell is a JSON array in ASCII: "ñ" is written as its escape.
  EXPECT_EQ(valid_values_cell(std::vector<std::string>{"Año", "b"}), R"(["A\u00f1o", "b"])");
  // No values give an empty cell, not "[]".
  EXPECT_EQ(valid_values_cell(std::vector<std::string>{}), "");
  EXPECT_EQ(_serialize_default_value(std::nullopt), std::nullopt);
  // The default keeps its type: the number 1.5, not its text.
  EXPECT_EQ(_serialize_default_value(hostkit::Value(1.5)), hostkit::Value(1.5));
}

}  // namespace
