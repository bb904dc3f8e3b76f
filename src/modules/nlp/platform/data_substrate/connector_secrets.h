// Connector passwords at rest: stored as "enc:v1:" + base64(nonce | ciphertext
// | tag) with AES-256-GCM under a key derived (SHA-256) from the environment
// variable ZEMBROTA_ENCRYPTION_KEY. Without the variable passwords are stored
// as given and a loud warning says so (once per process); stored values
// without the prefix are read as they are, so older rows keep working.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zembrota::data_substrate {

inline constexpr std::string_view kEncryptionKeyVariable = "ZEMBROTA_ENCRYPTION_KEY";

// A stored password that cannot be decrypted (no key, another key, damaged).
class ConnectorSecretError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when ZEMBROTA_ENCRYPTION_KEY is set and not empty.
bool connector_encryption_available();

// Logs the warning about a missing key (relevance 1, red) the first time it
// is called without a key; later calls do nothing. For the host's start-up.
void pn_warn_if_no_encryption_key();

bool connector_password_is_encrypted(std::string_view stored);

// The form to store: encrypted when a key is available, else `plain` itself
// (with the warning). The empty password stays empty.
std::string encrypt_connector_password(std::string_view plain);

// The clear password of a stored value; throws ConnectorSecretError when an
// encrypted value cannot be decrypted.
std::string decrypt_connector_password(std::string_view stored);

// `text` with the password replaced by "***" wherever it occurs, and with the
// password parts of URLs ("://user:secret@"), key/value connection strings
// ("password=...", "PWD=...") masked. Used on every driver error we log.
std::string scrub_credentials(std::string text, std::string_view password = {});

}  // namespace zembrota::data_substrate
