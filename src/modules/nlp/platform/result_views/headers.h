// Column headers as the page's reader reads them: a result column's name
// (a select alias, a field name, a model's name) in words of the request's
// language.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::result_views {

// The catalogue's entry for `column_name` when it has one; else an
// aggregate's alias, "<name>(<function>)" with the function in English or
// Spanish ("total_amount(sum)", "Cliente(recuento)"), as the humanized name
// and the function's word in the request's language ("Total amount (sum)",
// "Cliente (recuento)"); else the humanized name (pn_humanize_column_name:
// "customer_name" -> "Customer name", "SHIPMENT" -> "Shipment").
std::string pn_column_header_text(std::string_view column_name);

}  // namespace zembrota::result_views
