// Delivery of a composed message over libcurl's SMTP client: the entry of the
// library loaded on first use (platform/curl_clients.h).
#include "modules/nlp/platform/data_substrate/mail_delivery.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

using zembrota::data_substrate::MailError;
using zembrota::data_substrate::MailTransport;

void init_curl_once() {
  // Concurrent first callers wait until the one initialisation has finished, so no handle is
  // created before it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The view does not own the message, which must outlive the transfer.
struct Upload {
  std::string_view data;
  std::size_t sent = 0;
};

std::size_t read_upload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  // sent never passes the data's size, so the subtraction cannot wrap. Once all is sent n is 0,
  // which tells libcurl that the upload is complete.
  std::size_t n = std::min(size * count, upload->data.size() - upload->sent);
  std::memcpy(buffer, upload->data.data() + upload->sent, n);
  upload->sent += n;
  return n;
}

}  // namespace

// C linkage keeps the symbol's name equal to kMailDeliveryEntry, under which callers look it up.
extern "C" void zembrota_deliver_mail(const std::string& url, const std::string& sender_email,
                                      const std::string& password, const std::string& receiver_email,
                                      const std::string& message, const MailTransport& transport) {
  init_curl_once();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw MailError("SendMail: cannot start the mail transport", 0);
  // libcurl copies the appended string but not the list when it is set as an option, so the list
  // has to live until the transfer ends.
  std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, ("<" + receiver_email + ">").c_str()));
  const std::string from = "<" + sender_email + ">";
  Upload upload{message};
  // Zeroed so that an empty first character later means libcurl wrote no explanation.
  char error[CURL_ERROR_SIZE] = {};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name in the URL.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!transport.ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, transport.ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, sender_email.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  // Keeps libcurl from using signals for time-outs, which would affect the whole multithreaded
  // process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(transport.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);

  const CURLcode result = curl_easy_perform(c);
  long smtp_code = 0;
  // Read before the reset below, since the reply code goes away with the handle; it stays 0 when
  // no server answered.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &smtp_code);
  curl.reset();  // the connection is closed before the outcome is reported
  if (result != CURLE_OK) {
    // The buffer's text is more specific than the generic text for the result code, which serves
    // as fallback. With reply 535 the message ends in " (server reply 535)".
    std::string why = error[0] ? error : curl_easy_strerror(result);
    std::string text = "SendMail: " + why;
    if (smtp_code > 0) text += " (server reply " + std::to_string(smtp_code) + ")";
    throw MailError(text, smtp_code);
  }
}

// A lookup by name cannot check types, so a signature that drifts from the header's stops the
// build here.
static_assert(std::is_same_v<decltype(zembrota_deliver_mail), zembrota::data_substrate::MailDeliveryEntry>);
