// Delivery of a composed message (internal to data_substrate): the function
// kMailDeliveryEntry of the libcurl clients' library (platform/curl_clients.h).
// It connects to `url` (smtps://host:port), signs in with the sender's address
// and password, and sends `message` to the receiver; throws MailError.
#pragma once
#include <string>

#include "modules/nlp/platform/data_substrate/mail.h"

namespace zembrota::data_substrate {

inline constexpr const char* kMailDeliveryEntry = "zembrota_deliver_mail";
using MailDeliveryEntry = void(const std::string& url, const std::string& sender_email, const std::string& password,
                               const std::string& receiver_email, const std::string& message,
                               const MailTransport& transport);

}  // namespace zembrota::data_substrate
