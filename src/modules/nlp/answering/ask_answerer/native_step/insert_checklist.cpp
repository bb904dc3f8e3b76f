// The insert prerequisites checklist: the relations of the entity to insert
// sorted into fulfilled (values found in the chat's results), mandatory and
// still empty, optional and still empty; and their HTML.
#include "hostkit/i18n.h"
#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::ask_answerer::native_step {
namespace {

namespace sqb = sro_query_builder;
using hostkit::_;

const std::vector<std::string> kColumns = {
    "SUBJECT_ENTITY_TYPE_NAME", "SUBJECT_ENTITY_TYPE_NAME_LOCALE", "ENTITY_RELATION_NAME_LOCALE", "ENTITY_RELATION_NAME",
    "OBJECT_ENTITY_TYPE_NAME_LOCALE", "OBJECT_ENTITY_TYPE_NAME", "CARDINALITY", "COMPOSITE", "VALUES_TO_INSERT",
    "RELATION_DIRECTION"};
const std::vector<std::string> kShownFulfilled = {"SUBJECT_ENTITY_TYPE_NAME_LOCALE", "ENTITY_RELATION_NAME_LOCALE",
                                                  "OBJECT_ENTITY_TYPE_NAME_LOCALE", "CARDINALITY", "VALUES_TO_INSERT"};
const std::vector<std::string> kShownUnfulfilled = {"SUBJECT_ENTITY_TYPE_NAME_LOCALE", "ENTITY_RELATION_NAME_LOCALE",
                                                    "OBJECT_ENTITY_TYPE_NAME_LOCALE", "CARDINALITY"};

sqb::RequiredRelations cut(const sqb::RequiredRelations& r) {
  return {r.table.select(kColumns), r.values_to_insert};
}

sqb::RequiredRelations rows_of(const sqb::RequiredRelations& r, const std::vector<std::size_t>& positions) {
  sqb::RequiredRelations out{r.table.take(positions), {}};
  for (auto p : positions) out.values_to_insert.push_back(r.values_to_insert.at(p));
  return out;
}

// The side of the entity to insert is the first cardinality character when
// it is the relation's subject ("to"), the second when it is its object.
bool is_mandatory(const std::string& cardinality, const std::string& direction) {
  if (cardinality.empty()) return false;
  const char mine = direction == "to" ? cardinality.front() : direction == "from" ? cardinality.back() : '\0';
  return mine == '1' || mine == '+';
}

std::string display_header(const std::string& column) {
  std::string out;
  for (std::size_t i = 0; i < column.size(); ++i) {
    char c = column[i] == '_' ? ' ' : column[i];
    out += static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

Frame shown(const sqb::RequiredRelations& r, const std::vector<std::string>& columns) {
  Frame f = r.table.select(columns);
  std::vector<Value> labels(f.rows());
  for (std::size_t i = 0; i < f.rows(); ++i) labels[i] = static_cast<long long>(i);
  f.set_index(labels);
  std::map<std::string, std::string> names;
  for (const auto& c : columns) names[c] = display_header(c);
  return f.rename(names);
}

}  // namespace

ClassifiedRelations obtain_required_possible_relation_for_insert(const sqb::RequiredRelations& required_possible_relations,
                                                                 const sqb::RequiredRelations& with_entity_names) {
  ClassifiedRelations out;
  out.required_cut = cut(required_possible_relations);
  const sqb::RequiredRelations w = cut(with_entity_names);
  std::vector<std::size_t> fulfilled, mandatory, optional;
  for (std::size_t i = 0; i < w.table.rows(); ++i) {
    if (i >= w.values_to_insert.size() || !w.values_to_insert[i]) continue;  // no list at all: in no table
    if (!w.values_to_insert[i]->empty()) {
      fulfilled.push_back(i);
      continue;
    }
    const std::string cardinality = w.table.at(i, "CARDINALITY").to_text();
    const std::string direction = w.table.at(i, "RELATION_DIRECTION").to_text();
    if (is_mandatory(cardinality, direction))
      mandatory.push_back(i);
    else
      optional.push_back(i);
  }
  out.fulfilled = rows_of(w, fulfilled);
  out.unfulfilled_mandatory = rows_of(w, mandatory);
  out.unfulfilled_optional = rows_of(w, optional);
  return out;
}

std::string render_required_possible_relations_fulfillment(const ClassifiedRelations& r, bool insert_returned_rows,
                                                           const std::string& name, const hostkit::View& self) {
  // The entity type's name comes from the data schema, which a connector's
  // database writes: it is shown as text, never as markup.
  const std::string shown_name = compat::html_escape(name);
  const std::string translated_name = compat::html_escape(_(name));
  // The checklist is shown on a card of its own: the details section's
  // opening and closing, written beside it on the page, would stand empty
  // there (an empty "Show/Hide" bar), so they are not written.
  (void)self;
  const hostkit::View beside_the_card;
  result_views::render_results_details_header(beside_the_card, {.shown_by_default = !insert_returned_rows});
  std::string text;
  if (r.unfulfilled_mandatory.table.rows() > 0) {
    text += "<br>";
    text += "<h4><i>" +
            _("Not all mandatory pre-requisites have been fulfilled, so the new entity cannot be created yet. See details below:") +
            "</i> " + shown_name + "</h4>";
    text += "<br><br>";
    text += _("Please define the following mandatory pre-requisites for") + " " + translated_name;
    text += "<hr><br>";
    text += "<br>" + result_views::pn_pretty_df(shown(r.unfulfilled_mandatory, kShownUnfulfilled));
    text += "<hr><br>";
  } else {
    text += "<br>";
    text += "<h4><i><b>" +
            _("READY to insert the  " + translated_name + "! </b></i>" +
              "All mandatory pre-requisites have been fulfilled, so the new entity can be created with the following:" +
              "</h4>");
    text += "<br>";
  }
  if (r.fulfilled.table.rows() > 0) {
    text += "<br>" + _("Fulfilled pre-requisites for") + " " + translated_name + "<hr><br>";
    text += "<br>" + result_views::pn_pretty_df(shown(r.fulfilled, kShownFulfilled)) + "<hr><br>";
  }
  if (r.unfulfilled_optional.table.rows() > 0) {
    text += "<br>" + _("Optionally, you could also define the following data entities for " + translated_name) + "<hr><br>";
    text += "<br>" + result_views::pn_pretty_df(shown(r.unfulfilled_optional, kShownUnfulfilled)) + "<hr><br>";
  }
  result_views::render_results_details_footer(beside_the_card);
  return text;
}

}  // namespace zembrota::ask_answerer::native_step
