// The connector registry: the own database as "local_app_db", lookups by name
// and id, the search order, and passwords encrypted at rest.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include "host_fixture.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "support/servers.h"

using namespace zembrota::data_substrate;
using hostkit::Value;

namespace {

// Builds a connector in memory only; the table sees it when a test passes it to store(). The
// default null eid marks a connector as not saved yet, and tests that use it learn the id from
// what the store returns.
DbConnector connector(const char* alias, const Value& eid = Value(), double priority = 0.0, const char* name = "") {
  DbConnector c(hostkit::host_models().DbConnector);
  c.set("eid", eid);
  c.set("database_alias", alias);
  c.set("database_name", name);
  c.set("database_server_type", "Postgres");
  c.set("database_priority", priority);
  return c;
}

// Reduces a search order to its aliases, so one comparison checks the order, the length and the
// absence of duplicates together.
std::vector<std::string> aliases(const std::vector<DbConnector>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.get("database_alias").to_text());
  return out;
}

// The URL alone feeds _app_db_connector(), and no case opens a connection, so the hosts named here
// need not exist.
TEST(OwnDatabaseConnector, IsFilledFromTheHostEngineUrl) {
  struct Case {
    std::string url, type, host, name, user, password;
    long long port;
  };
  // The type comes from the part of the scheme before "+", so "mssql+pyodbc" gives "Mssql", while
  // "postgresql" is shortened to "Postgres". A URL without a port gives 0, one without a host
  // gives _DEFAULT_HOST, and the password is percent-decoded: "p%40w" becomes "p@w". The fourth
  // slash of the SQLite URL belongs to the absolute path.
  const Case cases[] = {
      {"postgresql+psycopg2://reader@dbhost:6543/appdb", "Postgres", "dbhost", "appdb", "reader", "", 6543},
      {"sqlite:////var/data/app.db", "Sqlite", std::string(_DEFAULT_HOST), "/var/data/app.db", "", "", 0},
      {"mssql+pyodbc://u:p%40w@h/db", "Mssql", "h", "db", "u", "p@w", 0},
      {"cockroachdb://h/db", "Cockroachdb", "h", "db", "", "", 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.url);
    hostkit::db::configure_host_database(k.url);
    DbConnector c = _app_db_connector();
    EXPECT_EQ(c.get("database_alias"), Value("local_app_db"));
    EXPECT_EQ(c.get("database_server_type"), Value(k.type));
    EXPECT_EQ(c.get("host_name"), Value(k.host));
    EXPECT_EQ(c.get("database_name"), Value(k.name));
    EXPECT_EQ(c.get("database_user_name"), Value(k.user));
    EXPECT_EQ(c.get("database_password"), Value(k.password));
    EXPECT_EQ(c.get("database_host_port"), Value(k.port));
    EXPECT_EQ(c.get("database_analytical_db_id"), Value(0));
    // Id 0 stands for the own database, which has no row in the table; this is why a look-up by id
    // 0 finds nothing.
    EXPECT_EQ(c.get("eid"), Value(0));
  }
  // The host URL is shared by the whole process, so the last case's URL must not stay behind for
  // later tests.
  hostkit::db::configure_host_database("");
  EXPECT_EQ(server_type_of_driver(""), "Sqlite");
  // The driver suffix is dropped and the rest is recased, not just capitalised: "MariaDB" becomes
  // "Mariadb".
  EXPECT_EQ(server_type_of_driver("MariaDB+pymysql"), "Mariadb");
}

// The alias decides and the id plays no part: id 7 with the right alias is local, id 0 with
// another spelling is not. A missing connector, as a null pointer or an empty optional, also means
// the own database. Look-ups by name are looser, since they trim and ignore case.
TEST(OwnDatabaseConnector, IsRecognisedByItsExactAlias) {
  EXPECT_TRUE(_is_local_connector(nullptr));
  EXPECT_TRUE(_is_local_connector(std::optional<DbConnector>()));
  DbConnector own = connector("local_app_db", 7);
  EXPECT_TRUE(_is_local_connector(&own));
  DbConnector caps = connector("LOCAL_APP_DB", 0);
  EXPECT_FALSE(_is_local_connector(&caps));
  DbConnector blank = connector(" local_app_db", 0);
  EXPECT_FALSE(_is_local_connector(&blank));
}

// Members are built in the order declared, so the key is set before the database exists and is
// still set while the database is torn down. Keep that order when adding members.
class Registry : public ::testing::Test {
 protected:
  // Keeps the ids in the order of storing, so ids.at(0) is the first connector a test stored, also
  // when the store chose the id.
  void store(DbConnector c) { ids.push_back(pn_store_db_connector(c)); }
  testsupport::ScopedEnv key{"ZEMBROTA_ENCRYPTION_KEY", "registry test key"};
  conntest::HostDatabase host;
  conntest::LogCapture log;
  std::vector<long long> ids;
};

// "sales" matches both the database name of id 4 and the alias of id 7, and the lower id wins. "
// eu SAL " is trimmed and matches only id 7.
TEST_F(Registry, LookupByNameMatchesEitherFieldCaseInsensitivelyLowestIdFirst) {
  store(connector("filler", 4, 0, "sales_us"));
  store(connector("EU Sales", 7));
  store(connector("hr", 9, 0, "people"));
  EXPECT_EQ(pn_obtain_db_connector(Value("sales")).first.get("eid"), Value(4));
  EXPECT_EQ(pn_obtain_db_connector(Value("  eu SAL ")).first.get("eid"), Value(7));
  EXPECT_EQ(pn_obtain_db_connector(Value("people")).first.get("database_alias"), Value("hr"));
  EXPECT_EQ(pn_obtain_db_connector(Value("   ")).first.get("eid"), Value(4));  // pattern "%%"
  // A name that matches no row gives the own database instead of an empty result, so callers by
  // name always have a connector here.
  EXPECT_EQ(pn_obtain_db_connector(Value("nothing like it")).first.get("database_alias"), Value("local_app_db"));
  EXPECT_EQ(pn_obtain_db_connector(Value("h_")).first.get("database_alias"), Value("hr"));  // "_" is a wildcard
  // The quotes count as plain text to search for. Had they altered the condition, a stored row
  // would come back instead of the own database.
  EXPECT_EQ(pn_obtain_db_connector(Value("x' OR '1'='1")).first.get("database_alias"), Value("local_app_db"));
  EXPECT_EQ(pn_obtain_db_connector(Value(" Local_App_DB ")).first.get("database_alias"), Value("local_app_db"));
  // Finding no match is a normal outcome and is not logged; only a look-up that fails is.
  EXPECT_TRUE(log.lines().empty());
}

// Unlike the look-up by name, this one has no fallback: an unknown, zero or null id gives an empty
// optional.
TEST_F(Registry, LookupByIdReadsNothingForZero) {
  store(connector("a", 3));
  EXPECT_EQ(pn_obtain_db_connector_by_eid(Value(3)).first->get("database_alias"), Value("a"));
  EXPECT_FALSE(pn_obtain_db_connector_by_eid(Value(99)).first);
  EXPECT_FALSE(pn_obtain_db_connector_by_eid(Value(0)).first);
  EXPECT_FALSE(pn_obtain_db_connector_by_eid(Value()).first);
  EXPECT_TRUE(log.lines().empty());
}

TEST(RegistryWithoutTable, LookupsFallBackAndLogAtTheirLevels) {
  // With false the connector table is not created, so every query for connectors fails.
  conntest::HostDatabase host(false);
  conntest::LogCapture log;
  EXPECT_TRUE(pn_get_db_connectors(nullptr).empty());
  EXPECT_EQ(log.matching("pn_get_db_connectors: could not load DbConnector rows:").size(), 1u);
  EXPECT_EQ(log.matching("pn_get_db_connectors: could not load DbConnector rows:")[0].relevance, 2);
  // The caller's log_level sets the relevance of the failure message: 1 here, against the 2 logged
  // by the listing above. The failure itself still ends in the own database, not in an exception.
  EXPECT_EQ(pn_obtain_db_connector(Value("sales"), {.log_level = 1}).first.get("database_alias"),
            Value("local_app_db"));
  ASSERT_EQ(log.matching("pn_obtain_db_connector lookup failed:").size(), 1u);
  EXPECT_EQ(log.matching("pn_obtain_db_connector lookup failed:")[0].relevance, 1);
  // Without this the messages logged above would break the check below that nothing more was
  // logged.
  log.clear();
  // Names that mean the own database read nothing, so nothing fails.
  pn_obtain_db_connector(Value(""));
  pn_obtain_db_connector(Value());
  EXPECT_FALSE(pn_obtain_db_connector_by_eid(Value(0)).first);
  EXPECT_TRUE(log.lines().empty());
  // Id 5 does need the table, so this call fails and logs, which shows that the silence for id 0
  // comes from skipping the query.
  EXPECT_FALSE(pn_obtain_db_connector_by_eid(Value(5)).first);
  EXPECT_EQ(log.matching("pn_obtain_db_connector_by_eid lookup failed:").size(), 1u);
  // The search order still holds the given connectors and the own database.
  auto order = pn_get_db_connectors_plus_app_own_db(nullptr, {connector("given", 11)});
  EXPECT_EQ(aliases(order), (std::vector<std::string>{"given", "local_app_db"}));
}

// Lower priorities come first: 2 falls between A at 1.0 and B at 3.0. A value that is not a
// number, or a missing section, puts the own database ahead of 1.0 without failing.
TEST_F(Registry, SearchOrderPlacesTheOwnDatabaseByItsPriority) {
  store(connector("A", 1, 1.0));
  store(connector("B", 2, 3.0));
  struct Case {
    std::string config;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"[nlp]\npn_database_priority = 2\n", {"A", "local_app_db", "B"}},
      {"[nlp]\npn_database_priority = not a number\n", {"local_app_db", "A", "B"}},
      {"[views]\nx = 1\n", {"local_app_db", "A", "B"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.config);
    // The same process rewrites the file for each case, so the priority has to be read again on
    // each call.
    host.write_config(k.config);
    EXPECT_EQ(aliases(pn_get_db_connectors_plus_app_own_db(nullptr)), k.expected);
  }
}

TEST_F(Registry, SearchOrderWithUnsetPrioritiesKeepsTableOrderThenTheOwnDatabase) {
  host.write_config("[nlp]\npn_database_priority = 5\n");
  auto a = connector("A", 1);
  // Replaces the 0.0 that connector() sets with a null, so the sort has no number for this row and
  // must still give a stable order.
  a.set("database_priority", Value());
  auto b = connector("B", 2);
  b.set("database_priority", Value());
  store(a);
  store(b);
  EXPECT_EQ(aliases(pn_get_db_connectors_plus_app_own_db(nullptr)), (std::vector<std::string>{"A", "B", "local_app_db"}));
}

TEST_F(Registry, GivenConnectorsComeFirstAndEachConnectorOnce) {
  store(connector("A", 1, 1.0));
  store(connector("B", 2, 3.0));
  DbConnector b = connector("B", 2, 3.0);
  // The empty optional is skipped and the second b is dropped by its id. The own database keeps
  // the place it was given, whatever its priority, and the stored B with id 2 is not added again,
  // which leaves only A from the table.
  auto order = pn_get_db_connectors_plus_app_own_db(nullptr, {b, std::nullopt, b, _app_db_connector()});
  EXPECT_EQ(aliases(order), (std::vector<std::string>{"B", "local_app_db", "A"}));
  // Unsaved connectors (no id) are never duplicates of each other.
  auto unsaved = pn_get_db_connectors_plus_app_own_db(nullptr, {connector("x", Value()), connector("y", Value())});
  EXPECT_EQ(aliases(unsaved), (std::vector<std::string>{"x", "y", "local_app_db", "A", "B"}));
}

// A password in the form stored before keys were derived with HKDF and bound
// to their connector: AES-256-GCM under SHA-256 of the key text.
std::string legacy_ciphertext(const std::string& key_text, const std::string& plain) {
  // SHA-256 yields exactly the 32 bytes that AES-256 takes as its key.
  unsigned char key[32];
  SHA256(reinterpret_cast<const unsigned char*>(key_text.data()), key_text.size(), key);
  // The layout is a 12-byte nonce, the ciphertext, then a 16-byte tag. GCM keeps the length of the
  // text, so "old s3cret" with 10 bytes gives 38. The fill value 7 survives in the first 12 bytes
  // and serves as a fixed nonce.
  std::vector<unsigned char> out(12 + plain.size() + 16, 7);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, total = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, out.data());
  // No additional data is passed before the text, so the result is tied to no connector and
  // decrypts under any id.
  EVP_EncryptUpdate(ctx, out.data() + 12, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  total = len;
  // Adds no bytes in GCM mode, but it completes the tag, which cannot be read before this call.
  EVP_EncryptFinal_ex(ctx, out.data() + 12 + total, &len);
  EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + 12 + total + len);
  EVP_CIPHER_CTX_free(ctx);
  // Base64 turns each started group of 3 bytes into 4 characters: 38 bytes give 4 * 13 = 52.
  // EVP_EncodeBlock also writes a closing zero byte, which lands on the string's own terminator.
  std::string text(4 * ((out.size() + 2) / 3), '\0');
  text.resize(static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), out.data(),
                                                  static_cast<int>(out.size()))));
  return "enc:v1:" + text;
}

TEST_F(Registry, PasswordsAreStoredEncryptedBoundToTheirConnectorAndReadBackInClear) {
  // The connector has no id yet, though its password is bound to one. The store must therefore
  // encrypt under the id the row ends up with, or the reads below would return no password.
  DbConnector c = connector("secretive", Value());
  c.set("database_password", "pa'ss:w@rd");
  store(c);
  store(connector("other", Value()));
  // Plain SQL shows the column as stored, while the registry's own reads decrypt it.
  auto raw = hostkit::db::get_engine()->connect()->execute("SELECT eid, database_password FROM pn_dbconnector ORDER BY eid");
  ASSERT_EQ(raw.rows.size(), 2u);
  std::string stored = raw.rows[0][1].to_text();
  EXPECT_EQ(stored.rfind("enc:v2:", 0), 0u) << stored;
  EXPECT_EQ(stored.find("pa'ss"), std::string::npos);
  EXPECT_EQ(pn_obtain_db_connector(Value("secretive")).first.get("database_password"), Value("pa'ss:w@rd"));
  EXPECT_EQ(pn_get_db_connectors(nullptr).at(0).get("database_password"), Value("pa'ss:w@rd"));

  // The ciphertext copied onto another connector does not decrypt there.
  {
    auto c2 = hostkit::db::get_engine()->connect();
    // Writes the column directly, because storing through the registry would treat the text as a
    // new password.
    c2->execute("UPDATE pn_dbconnector SET database_password = :p WHERE eid = :e",
                {{"p", Value(stored)}, {"e", raw.rows[1][0]}});
    c2->commit();
  }
  // A password that cannot be decrypted does not lose the connector: it is returned with a blank
  // password and the reason is logged, whereas decrypt_connector_password itself throws.
  EXPECT_EQ(pn_obtain_db_connector(Value("other")).first.get("database_password"), Value(""));
  EXPECT_TRUE(log.mentions("cannot be decrypted"));

  // A password stored in the earlier form still reads.
  {
    auto c3 = hostkit::db::get_engine()->connect();
    c3->execute("UPDATE pn_dbconnector SET database_password = :p WHERE eid = :e",
                {{"p", Value(legacy_ciphertext("registry test key", "old s3cret"))}, {"e", raw.rows[1][0]}});
    c3->commit();
  }
  EXPECT_EQ(pn_obtain_db_connector(Value("other")).first.get("database_password"), Value("old s3cret"));

  // Overrides the fixture's key for the rest of this test, as if the key had been changed after
  // the password was stored.
  testsupport::ScopedEnv other_key("ZEMBROTA_ENCRYPTION_KEY", "another key");
  auto read = pn_obtain_db_connector_by_eid(Value(ids.at(0))).first;
  ASSERT_TRUE(read);
  EXPECT_EQ(read->get("database_password"), Value(""));
  // Covers the messages of the whole test, including those about failed decryption.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("pa'ss"), std::string::npos) << line.text;
}

TEST_F(Registry, WithoutAKeyANewPasswordIsRefusedUnlessClearTextIsAllowed) {
  testsupport::ScopedEnv no_key("ZEMBROTA_ENCRYPTION_KEY", std::nullopt);
  DbConnector c = connector("no_key", Value());
  c.set("database_password", "plain pw");
  EXPECT_THROW(pn_store_db_connector(c), ConnectorSecretError);
  EXPECT_TRUE(pn_get_db_connectors(nullptr).empty()) << "nothing of the refused connector is stored";
  // A connector without a password needs no key.
  store(connector("no_password", Value()));

  // The setting takes effect at once, so the same connector that was refused above can now be
  // stored, with a warning in the log.
  host.write_config("[nlp]\nallow_clear_text_connector_passwords = True\n");
  store(c);
  EXPECT_EQ(pn_obtain_db_connector(Value("no_key")).first.get("database_password"), Value("plain pw"));
  EXPECT_TRUE(log.mentions("UNENCRYPTED"));
}

TEST(ConnectorSecrets, EncryptionNeedsTheKeyAndEachValueItsConnector) {
  testsupport::ScopedEnv no_key("ZEMBROTA_ENCRYPTION_KEY", std::nullopt);
  conntest::LogCapture log;
  EXPECT_THROW(encrypt_connector_password("plain", 1), ConnectorSecretError);
  EXPECT_THROW(decrypt_connector_password("enc:v2:AAAA", 1), ConnectorSecretError);
  // Text without an "enc:" prefix counts as clear text and is returned as it is, so it needs no
  // key.
  EXPECT_EQ(decrypt_connector_password("legacy clear", 1), "legacy clear");
  testsupport::ScopedEnv key("ZEMBROTA_ENCRYPTION_KEY", "k");
  std::string a = encrypt_connector_password("same", 4), b = encrypt_connector_password("same", 4);
  EXPECT_NE(a, b);  // a fresh nonce every time
  EXPECT_EQ(decrypt_connector_password(a, 4), "same");
  // The id takes part in the decryption, so the right key with another connector's id fails.
  EXPECT_THROW(decrypt_connector_password(a, 5), ConnectorSecretError);
  std::string damaged = a;
  // Picks B where an A stands and A otherwise, so the character changes whatever the nonce
  // produced.
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_THROW(decrypt_connector_password(damaged, 4), ConnectorSecretError);
  EXPECT_EQ(encrypt_connector_password("", 4), "");
  // The earlier form holds no connector id, so any id, here 9, reads it.
  EXPECT_EQ(decrypt_connector_password(legacy_ciphertext("k", "from before"), 9), "from before");
}

TEST(ConnectorSecrets, ScrubbingMasksPasswordsInUrlsAndConnectionStrings) {
  struct Case {
    std::string text, password, expected;
  };
  // The first four cases find the password by its place in the text, with no password given.
  // Quotes, a backslash escape and braces must be followed to the real end: stopping at the first
  // ";" in "{p;w}" would leave "w}" visible. With a known password, each occurrence is masked
  // wherever it stands.
  const Case cases[] = {
      {"failed: postgresql://bob:hunter22@h:5432/db", "", "failed: postgresql://bob:***@h:5432/db"},
      {"conninfo host='h' password='a b' user=x", "", "conninfo host='h' password=*** user=x"},
      {"conninfo password='it\\'s' user=x", "", "conninfo password=*** user=x"},
      {"DRIVER={X};PWD={p;w};UID=u", "", "DRIVER={X};PWD=***;UID=u"},
      {"auth failed for secret123 (secret123)", "secret123", "auth failed for *** (***)"},
      {"nothing to hide", "ab", "nothing to hide"},
  };
  for (const auto& k : cases) EXPECT_EQ(scrub_credentials(k.text, k.password), k.expected);
}

}  // namespace
