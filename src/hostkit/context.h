// Context variables: per-request values (the user, the locale, ...) that
// follow a request's work across threads.
//
// Each thread runs in a current context, a small map from variable to value.
// Context::capture() copies the current one; ctx.run(f) runs f with ctx as the
// current context on this thread and keeps what f set in ctx, so a streamed
// page advanced on several worker threads in turn sees the same values each
// time it re-enters its captured context.
//
// Values are request-scoped: the HTTP server answers every request inside
// Context::fresh() (all variables at their defaults), so a value a handler set
// and never reset stays with that request and never reaches the next request
// served by the same pooled thread; a streamed body is pulled inside the
// context its request left behind. Prefer ContextVar::bind() (an RAII guard)
// to pairing set() and reset() by hand.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace hostkit {

namespace detail {
struct ContextData {
  std::map<const void*, std::shared_ptr<const void>> values;
  std::atomic<bool> entered{false};
};
std::shared_ptr<ContextData>& current_context_data();
}  // namespace detail

class Context {
 public:
  // A copy of the calling thread's current context.
  static Context capture();
  // A context holding no values: every variable reads its default.
  static Context fresh();
  // Runs `f` inside this context; throws std::runtime_error when the context
  // is already entered (on this or another thread).
  void run(const std::function<void()>& f);
  // run() for a callable with a result.
  template <class F>
  auto call(F&& f) -> decltype(f()) {
    if constexpr (std::is_void_v<decltype(f())>) {
      run(std::forward<F>(f));
    } else {
      std::optional<decltype(f())> result;
      run([&] { result.emplace(f()); });
      return std::move(*result);
    }
  }

 private:
  explicit Context(std::shared_ptr<detail::ContextData> data) : data_(std::move(data)) {}
  std::shared_ptr<detail::ContextData> data_;
};

// A token given back twice, or in another context than the one that made it.
// The variable keeps its value.
class ContextTokenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class ContextVar {
 public:
  // What set() returns: enough to put the previous value back, once, in the
  // context that made it (copies of a token share that one use).
  struct Token {
    std::optional<std::shared_ptr<const void>> previous;
    std::weak_ptr<detail::ContextData> context;
    std::shared_ptr<std::atomic<bool>> used = std::make_shared<std::atomic<bool>>(false);
  };

  // Holds a value set by bind() and puts the previous value back when it
  // goes out of scope, also when an exception leaves the scope.
  class [[nodiscard]] Binding {
   public:
    Binding(ContextVar& var, T value) : var_(var), token_(var.set(std::move(value))) {}
    ~Binding() {
      try {
        var_.reset(token_);
      } catch (const ContextTokenError&) {
        // Left in another context than the one that made it: that context
        // ends with its own values, nothing to put back here.
      }
    }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

   private:
    ContextVar& var_;
    Token token_;
  };

  explicit ContextVar(std::string name, T default_value = T{})
      : name_(std::move(name)), default_(std::make_shared<const T>(std::move(default_value))) {}
  ContextVar(const ContextVar&) = delete;
  ContextVar& operator=(const ContextVar&) = delete;

  const std::string& name() const { return name_; }

  // The value in the current context, or the default.
  T get() const {
    auto& data = detail::current_context_data();
    auto it = data->values.find(this);
    return it == data->values.end() ? *default_ : *static_cast<const T*>(it->second.get());
  }

  Token set(T value) {
    auto& data = detail::current_context_data();
    Token token;
    token.context = data;
    if (auto it = data->values.find(this); it != data->values.end()) token.previous = it->second;
    data->values[this] = std::make_shared<const T>(std::move(value));
    return token;
  }

  // Sets `value` for the life of the returned guard.
  Binding bind(T value) { return Binding(*this, std::move(value)); }

  void reset(const Token& token) {
    auto& data = detail::current_context_data();
    if (token.context.lock() != data)
      throw ContextTokenError("<Token var=<ContextVar name='" + name_ + "'>> was created in a different Context");
    if (!token.used || token.used->exchange(true))
      throw ContextTokenError("<Token var=<ContextVar name='" + name_ + "'>> has already been used once");
    if (token.previous)
      data->values[this] = *token.previous;
    else
      data->values.erase(this);
  }

 private:
  std::string name_;
  std::shared_ptr<const T> default_;
};

}  // namespace hostkit
