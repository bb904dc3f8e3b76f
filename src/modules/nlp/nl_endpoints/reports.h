// The report routes' builders: each of the twenty report routes (a chart or
// a key-figure summary of the savings, usage and confidence reports) calls
// one builder of a report deliverable, found by the route's handler name at
// every request. A route whose builder is not bound answers 501.
//
// Every route runs the same frame: the page's locale (its "lang", else the
// Accept-Language header) is the request locale while the builder runs and
// is reset on every way out; "start_date" and "end_date" reach the builder
// exactly as received; a builder that throws a std::exception answers 500
// with the route's detail prefix followed by the error's text.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::nl_endpoints {

using ReportDate = std::optional<std::string>;

// A builder of one report route: a chart builder answers its HTML fragment,
// a summary builder its mapping. Exactly one is set on a bound builder.
struct ReportBuilder {
  std::function<std::string(const ReportDate& start_date, const ReportDate& end_date)> chart;
  std::function<nlohmann::ordered_json(const ReportDate& start_date, const ReportDate& end_date)> summary;
  explicit operator bool() const { return chart || summary; }
};

// The builder bound to the route of `handler` ("nl_answers_confidence_summary");
// an empty builder when none is.
ReportBuilder report_builder(const std::string& handler);
// Binds `builder` to the route of `handler` (an empty one unbinds it) and
// returns the one bound before, so a test can put it back.
ReportBuilder set_report_builder(const std::string& handler, ReportBuilder builder);

}  // namespace zembrota::nl_endpoints
