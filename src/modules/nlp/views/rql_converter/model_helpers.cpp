// Table and key of a host model, as both converters read them.
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {

std::string _get_table_name(const hostkit::Model* model) { return model ? model->table_name : std::string(); }

const hostkit::ColumnDef* _get_primary_key_column(const hostkit::Model& model) {
  const auto keys = model.primary_key();
  return keys.empty() ? nullptr : keys.front();
}

std::string xml_escape(std::string_view text_to_xml_escape) { return std::string(text_to_xml_escape); }

}  // namespace zembrota::rql_converter
