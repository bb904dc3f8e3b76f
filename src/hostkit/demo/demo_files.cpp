// The demo company's pictures: one drawing per product category, stored as
// SVG files in cw_file with a description each, so that the gallery and image
// views have something real to show.
#include <fmt/format.h>

#include "hostkit/demo/demo.h"
#include "hostkit/file_model.h"
#include "hostkit/session.h"

namespace hostkit::demo {
namespace {

// Fills an empty cw_file table with the drawings below: each shape is wrapped in a common SVG card
// and stored as one file record, followed by an Entities record with the same id. Ids continue
// from the highest one in the entities table, so records that must keep lower ids have to be
// inserted first. The Entities model is looked up by name and dereferenced at once, so it must be
// registered before the seeding runs.
struct Picture {
  const char* name;
  const char* description;
  const char* color;
  const char* shape;  // SVG elements drawn on the card
};

const Picture kPictures[] = {
    {"laptops.svg", "Laptops: portable computers of the catalogue", "#2563eb",
     "<rect x='40' y='40' width='120' height='76' rx='6' fill='#dbeafe' stroke='#1e3a8a' stroke-width='4'/>"
     "<rect x='24' y='118' width='152' height='12' rx='4' fill='#1e3a8a'/>"},
    {"monitors.svg", "Monitors: computer screens", "#0f766e",
     "<rect x='30' y='30' width='140' height='90' rx='6' fill='#ccfbf1' stroke='#134e4a' stroke-width='4'/>"
     "<rect x='90' y='120' width='20' height='18' fill='#134e4a'/><rect x='64' y='136' width='72' height='8' rx='3' "
     "fill='#134e4a'/>"},
    {"phones.svg", "Phones: mobile phones", "#7c3aed",
     "<rect x='70' y='22' width='60' height='116' rx='10' fill='#ede9fe' stroke='#4c1d95' stroke-width='4'/>"
     "<circle cx='100' cy='124' r='5' fill='#4c1d95'/>"},
    {"accessories.svg", "Accessories: cables, chargers and small devices", "#b45309",
     "<path d='M40 110 C 70 40, 130 140, 160 60' fill='none' stroke='#78350f' stroke-width='8'/>"
     "<rect x='150' y='44' width='22' height='30' rx='4' fill='#fde68a' stroke='#78350f' stroke-width='4'/>"},
    {"audio.svg", "Audio: headphones and speakers", "#be123c",
     "<path d='M50 100 A 50 50 0 0 1 150 100' fill='none' stroke='#881337' stroke-width='8'/>"
     "<rect x='38' y='96' width='24' height='36' rx='8' fill='#ffe4e6' stroke='#881337' stroke-width='4'/>"
     "<rect x='138' y='96' width='24' height='36' rx='8' fill='#ffe4e6' stroke='#881337' stroke-width='4'/>"},
    {"company-logo.svg", "The company's logo", "#334155",
     "<circle cx='100' cy='80' r='46' fill='#e2e8f0' stroke='#0f172a' stroke-width='6'/>"
     "<path d='M78 62 h44 l-44 36 h44' fill='none' stroke='#0f172a' stroke-width='8' stroke-linejoin='round'/>"},
};

// The tinted background comes first because SVG paints in document order, and its opacity leaves
// the shape itself solid. Colour and shape go in unescaped, so a shape must be well-formed SVG
// drawn within the 200 by 160 view box.
std::string svg_of(const Picture& p) {
  return fmt::format(
      "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='160' viewBox='0 0 200 160'>"
      "<rect width='200' height='160' rx='12' fill='{}' opacity='0.12'/>{}</svg>",
      p.color, p.shape);
}

}  // namespace

void ensure_demo_files(Session& session) {
  const Model& model = file_model();
  const auto present = session.execute("SELECT COUNT(*) FROM cw_file");
  // Any row at all ends the seeding, not just one of these pictures, so a drawing added to
  // kPictures later does not reach a database that already holds files.
  if (!present.rows.empty() && present.rows.front().front().number() > 0) return;
  // The pictures take ids after every other record, from the same sequence,
  // so the demo records keep the ids they always had.
  const auto last = session.execute("SELECT MAX(eid) FROM entities");
  // MAX over an empty table still returns a row, holding NULL, hence the second test. From 0 the
  // first picture gets id 1; from a highest id of 240 the six pictures take 241 to 246.
  long long next = last.rows.empty() || last.rows.front().front().is_null() ? 0
                                                                            : static_cast<long long>(last.rows.front().front().number());
  for (const auto& p : kPictures) {
    const std::string svg = svg_of(p);
    Record file(model);
    file.set("cw_eid", ++next);
    file.set("cw_data_name", p.name);
    file.set("cw_data_format", "image/svg+xml");
    file.set("cw_data_size", static_cast<long long>(svg.size()));
    file.set("cw_data", svg);
    file.set("cw_description", p.description);
    session.insert(file);
    Record entry(*find_model("Entities"));
    // The id already advanced for the file is used again here, unchanged, so both records name the
    // same entity.
    entry.set("eid", next);
    entry.set("type", model.class_name);
    session.insert(entry);
  }
}

}  // namespace hostkit::demo
