// compat: the one place where the module's Python-born text conventions live.
//
// Stored files, JSON columns, log lines and messages were defined by what
// Python prints and parses; these helpers reproduce that byte for byte so no
// call site has to: json.dumps / json.loads, ast.literal_eval, str() / repr(),
// round(), int() and float() of text, and truthiness.
//
// Each concern has a header of its own, and this one gathers them, so that
// the many sources that include compat.h go on compiling as they are; new
// code includes only the header of what it uses:
//  - compat_errors.h       ValueError, TypeError, SyntaxError, KeyError, IndexError;
//  - compat_json.h         json.dumps and json.loads (nlohmann::ordered_json, key order kept);
//  - compat_script_json.h  JSON that is safe inside a <script> element;
//  - compat_py_value.h     PyValue, literal_eval and the values' JSON form;
//  - compat_text.h         str(), repr(), str.format, isoformat, len() and lower();
//  - compat_numbers.h      round() to even, int() and float() of a text, truthiness;
//  - compat_html.h         html.escape and html.unescape;
//  - compat_csv_records.h  comma-separated records as pandas' reader takes them.
// (compat_csv.h, Python's csv.reader, is not gathered here: few use it.)
#pragma once

#include "modules/nlp/platform/compat_csv_records.h"
#include "modules/nlp/platform/compat_errors.h"
#include "modules/nlp/platform/compat_html.h"
#include "modules/nlp/platform/compat_json.h"
#include "modules/nlp/platform/compat_numbers.h"
#include "modules/nlp/platform/compat_py_value.h"
#include "modules/nlp/platform/compat_script_json.h"
#include "modules/nlp/platform/compat_text.h"
