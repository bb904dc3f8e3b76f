// The seam between the answering cascade and the plug-ins that sit below it
// (the suggester, the usage ledger). A plug-in puts its hooks here when it
// loads; the cascade reads them when it answers. The other way, the
// answering layer puts here the few services plug-ins call back: whether
// the native road answers an ask whole, whether documents can be asked.
// Neither side includes the other. Hooks and services are set at start-up,
// before requests run; reading them is cheap and thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::answering_plugins {

// A rephrasing of a sentence the native road left unanswered that the road
// can answer, given the schema's entity types and the request's locale; none
// when there is no such rephrasing.
using NativeSyntaxAlternative = std::function<std::optional<std::string>(
    const std::string& sentence, const Frame* schema_entity_types, const std::string& locale)>;
// The HTML block offering the rephrasing for the sentence `eid`.
using RenderNativeSyntaxAlternative =
    std::function<std::string(const hostkit::Value& eid, const std::string& alternative)>;
// The token-savings stamp of a recorded native answer (answer id, action
// word). Best effort: it must not throw.
using NativeSavingsStamp = std::function<void(std::optional<std::int64_t> nlanswer_eid, const std::string& action)>;

struct Plugins {
  NativeSyntaxAlternative native_syntax_alternative;
  RenderNativeSyntaxAlternative render_native_syntax_alternative;
  NativeSavingsStamp native_savings_stamp;
};

void install_native_syntax_alternative(NativeSyntaxAlternative alternative, RenderNativeSyntaxAlternative render);
void install_native_savings_stamp(NativeSavingsStamp stamp);
// The hooks installed so far, and a count that grows with every install (so
// that a reader can tell cheaply whether anything changed since it looked).
Plugins installed_plugins();
std::uint64_t plugins_generation();

// What the answering layer offers the plug-ins. An empty service means the
// answering layer is not loaded: callers treat it as "no".
struct AnsweringServices {
  // Whether the native road answers `sentence` whole (composed, claimed, every
  // word used) without running it.
  std::function<bool(const std::string& sentence, const std::string& locale)> answers_natively;
  // Whether asks about the documents of the knowledge base can be answered here.
  std::function<bool()> documents_available;
};

void install_answering_services(AnsweringServices services);
AnsweringServices installed_answering_services();

}  // namespace zembrota::answering_plugins
