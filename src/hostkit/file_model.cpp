/*
 * Describes the stored-file table through column() and define() and registers it on the first call
 * of file_model(), whose later calls return the same registered model.
 */
#include "hostkit/file_model.h"

#include <mutex>

namespace hostkit {
namespace {

ColumnDef column(const char* name, ColumnKind kind, const char* type_name, const char* label, const char* label_es) {
  ColumnDef c;
  c.name = name;
  c.kind = kind;
  c.type_name = type_name;
  c.label = label;
  c.label_es = label_es;
  return c;
}

const Model& define() {
  Model m;
  m.class_name = "File";
  m.table_name = "cw_file";
  m.label_es = "Archivo";
  m.description = "A stored file: a picture or a document.";
  ColumnDef key = column("cw_eid", ColumnKind::Integer, "Integer", "Id", "Id");
  // The flags are set before the key goes into m.columns, because the list holds a copy and would
  // miss later changes.
  key.primary_key = true;
  key.nullable = false;
  m.columns = {key,
               column("cw_data_name", ColumnKind::Text, "VARCHAR", "File name", "Nombre del archivo"),
               column("cw_data_format", ColumnKind::Text, "VARCHAR", "Media type", "Tipo de contenido"),
               column("cw_data_size", ColumnKind::Integer, "Integer", "Size", "Tamaño"),
               column("cw_data", ColumnKind::Text, "TEXT", "Content", "Contenido"),
               column("cw_description", ColumnKind::Text, "TEXT", "Description", "Descripción")};
  return register_model(std::move(m));
}

}  // namespace

const Model& file_model() {
  static std::once_flag once;
  static const Model* model = nullptr;
  // If define() throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] { model = &define(); });
  return *model;
}

}  // namespace hostkit
