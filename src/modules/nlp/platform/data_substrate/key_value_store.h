// A key-value store a caller may hand the language pipelines (and the other
// steps that accept one) to keep what is costly to build: three operations,
// exists, get and set-if-absent, over byte values. Any store that offers
// them plugs in; MemoryKeyValueStore keeps the entries in this process.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::data_substrate {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // True when the key is present.
  virtual bool exists(std::string_view key) = 0;
  // The stored bytes, or none when the key is absent.
  virtual std::optional<std::string> get(std::string_view key) = 0;
  // Stores the value only when the key is absent; true when it stored it.
  virtual bool setnx(std::string_view key, std::string value) = 0;
};

// Entries kept in memory for the life of the object; safe to use from
// several threads. It remembers the keys in the order they were first set.
class MemoryKeyValueStore : public KeyValueStore {
 public:
  bool exists(std::string_view key) override;
  std::optional<std::string> get(std::string_view key) override;
  bool setnx(std::string_view key, std::string value) override;
  std::vector<std::string> keys_in_order_set() const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::string, std::less<>> entries_;
  std::vector<std::string> order_;
};

}  // namespace zembrota::data_substrate
