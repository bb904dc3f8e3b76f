/*
 * Gives each thread a current context, held by shared pointer, and lets Context::run swap another
 * in for the length of a call.
 */
#include "hostkit/context.h"

namespace hostkit {
namespace detail {

std::shared_ptr<ContextData>& current_context_data() {
  thread_local std::shared_ptr<ContextData> data = std::make_shared<ContextData>();
  return data;
}

}  // namespace detail

Context Context::capture() {
  auto copy = std::make_shared<detail::ContextData>();
  // Copies the map but shares the values, which are const; later sets on either side stay apart.
  copy->values = detail::current_context_data()->values;
  return Context(std::move(copy));
}

Context Context::fresh() { return Context(std::make_shared<detail::ContextData>()); }

void Context::run(const std::function<void()>& f) {
  bool expected = false;
  // Test and set in one atomic step, so two threads cannot both enter and change the same map.
  if (!data_->entered.compare_exchange_strong(expected, true))
    throw std::runtime_error("cannot enter context: it is already entered");
  auto& current = detail::current_context_data();
  auto saved = current;
  current = data_;
  // A destructor does the restoring, so it also happens when f throws.
  struct Restore {
    std::shared_ptr<detail::ContextData>& current;
    std::shared_ptr<detail::ContextData> saved;
    detail::ContextData& entered_data;
    ~Restore() {
      current = std::move(saved);
      entered_data.entered = false;
    }
  } restore{current, std::move(saved), *data_};
  f();
}

}  // namespace hostkit
