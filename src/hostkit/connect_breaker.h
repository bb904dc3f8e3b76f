// Database servers that could not be reached are left alone for a while.
//
// A connector whose server does not answer costs every ask that searches it
// a connection attempt and its time-out. Once an attempt fails, the server
// is not tried again for a back-off (doubling with each failure that follows,
// up to a cap); attempts in that time fail at once with ServerSkipped. When
// the back-off has passed, one attempt is let through (the others still
// skip while it runs): it closes the breaker when it connects, and doubles
// the back-off when it fails. A server is known by its URL (its password
// included, so a corrected password is tried at once).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "hostkit/db.h"

namespace hostkit::db {

// The attempt was not made: the server failed lately.
class ServerSkipped : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

struct BreakerRules {
  std::chrono::milliseconds first_back_off{10'000};
  std::chrono::milliseconds longest_back_off{300'000};
};
// The rules in force (tests shorten them); reset_breakers() forgets every
// failure.
void set_breaker_rules(BreakerRules rules);
void reset_breakers();

// Opens a connection to `url` with `open`, unless the server is in its
// back-off (ServerSkipped, saying since when and until when).
std::unique_ptr<Connection> connect_through_breaker(const Url& url,
                                                    const std::function<std::unique_ptr<Connection>()>& open);

}  // namespace hostkit::db
