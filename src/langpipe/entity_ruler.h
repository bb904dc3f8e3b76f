// Rule-based entities: DATE, TIME, CARDINAL, ORDINAL, MONEY and PERCENT for
// English and Spanish. Sets Doc.ents and every token's ent_type_/ent_iob_.
#pragma once
#include <string>

#include "langpipe/doc.h"

namespace langpipe {

void find_entities(DocData& doc);

}  // namespace langpipe
