// Connector passwords at rest: stored as "enc:v2:" + base64(nonce | ciphertext
// | tag) with AES-256-GCM under a key derived with HKDF-SHA256 from the
// environment variable ZEMBROTA_ENCRYPTION_KEY, each bound to its connector
// (its eid is the associated data, so a value copied onto another connector
// does not decrypt). Values of the earlier form "enc:v1:" (a SHA-256 key, no
// associated data) and values without a prefix still read.
//
// Without the variable a new password is refused, unless the setting
// [nlp] allow_clear_text_connector_passwords is True: then it is stored as
// given and a loud warning says so.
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

// Without a key, logs once (relevance 1) what becomes of connector
// passwords: the red warning that they are stored UNENCRYPTED when [nlp]
// allow_clear_text_connector_passwords allows it, else a note that they are
// refused. With a key it does nothing. For the host's start-up.
void pn_warn_if_no_encryption_key();

bool connector_password_is_encrypted(std::string_view stored);

// True when the setting allows storing passwords in clear without a key.
bool clear_text_connector_passwords_allowed();

// The form to store for the connector `eid`: encrypted when a key is
// available; else `plain` itself when clear text is allowed (with the
// warning); else throws ConnectorSecretError. The empty password stays empty.
std::string encrypt_connector_password(std::string_view plain, long long eid);

// The clear password of a stored value of the connector `eid`; throws
// ConnectorSecretError when an encrypted value cannot be decrypted.
std::string decrypt_connector_password(std::string_view stored, long long eid);

// hostkit::db::scrub_credentials, the one scrubber of error texts.
std::string scrub_credentials(std::string text, std::string_view password = {});

}  // namespace zembrota::data_substrate
