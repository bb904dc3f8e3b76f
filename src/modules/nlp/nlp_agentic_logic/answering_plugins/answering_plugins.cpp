/*
 * Keeps the hooks and services in one shared record. An install moves its part in under the mutex
 * and a read returns a copy made under the same mutex, so a reader's set does not change under it.
 * Hook installs also raise a count that is read without the lock.
 */
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace zembrota::answering_plugins {
namespace {

// Function-local, so that an install made by another library's static
// initialiser (in another source of the library) finds them built.
struct Slots {
  std::mutex mutex;
  Plugins plugins;
  AnsweringServices services;
  std::atomic<std::uint64_t> generation{0};
};
Slots& slots() {
  static Slots s;
  return s;
}

}  // namespace

// Both hooks change in one locked step, so a copy cannot pair one install's rephrasing with
// another's block.
void install_native_syntax_alternative(NativeSyntaxAlternative alternative, RenderNativeSyntaxAlternative render) {
  Slots& s = slots();
  std::lock_guard lock(s.mutex);
  s.plugins.native_syntax_alternative = std::move(alternative);
  s.plugins.render_native_syntax_alternative = std::move(render);
  ++s.generation;
}

void install_native_savings_stamp(NativeSavingsStamp stamp) {
  Slots& s = slots();
  std::lock_guard lock(s.mutex);
  s.plugins.native_savings_stamp = std::move(stamp);
  ++s.generation;
}

Plugins installed_plugins() {
  Slots& s = slots();
  std::lock_guard lock(s.mutex);
  return s.plugins;
}

// A reader that caches the hooks should take this count before copying them; an install in between
// then shows up as a change at its next look.
std::uint64_t plugins_generation() { return slots().generation.load(std::memory_order_acquire); }

// Leaves the generation as it was, so comparing counts does not reveal a change of services.
void install_answering_services(AnsweringServices services) {
  Slots& s = slots();
  std::lock_guard lock(s.mutex);
  s.services = std::move(services);
}

AnsweringServices installed_answering_services() {
  Slots& s = slots();
  std::lock_guard lock(s.mutex);
  return s.services;
}

}  // namespace zembrota::answering_plugins
