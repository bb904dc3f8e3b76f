// A working directory of its own whose pn_config.ini lies over the packaged
// defaults, so a test sets exactly the [nlp] keys it is about.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace actiontest {

class WithSettings : public ::testing::Test {
 protected:
  // Even a test that sets no key gets a file of its own, an empty one, so the packaged defaults
  // apply.
  void SetUp() override { write_settings(""); }
  // The cache outlives the fixture; without this reset a later test could still see the settings
  // of this directory.
  void TearDown() override { zembrota::data_substrate::pn_reset_config_cache(); }

  void write_settings(const std::string& text) {
    dir_.write("pn_config.ini", text);
    // The reset has to follow the write: settings read earlier would otherwise stay in force and
    // the new text would have no effect.
    zembrota::data_substrate::pn_reset_config_cache();
  }

  // Must stay declared before cwd_, which is built from its path. Members are destroyed in reverse
  // order, so the working directory is given back before the directory object goes.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
};

namespace sqb = zembrota::sro_query_builder;

// The name serves as variable name too, so a test that needs the two to differ must set the field
// afterwards.
inline sqb::schema_subject_entity_type_class subject(const std::string& name, const std::string& label, double p,
                                                     const std::string& svo) {
  sqb::schema_subject_entity_type_class e;
  e.schema_entity_type_name = name;
  e.schema_entity_type_var_name = name;
  e.schema_entity_type_label = label;
  e.match_probability = p;
  e.svo_name = svo;
  return e;
}

// Built by way of subject(), so both sides of a relation are filled by the same rules.
inline sqb::schema_object_entity_type_class object(const std::string& name, const std::string& label, double p,
                                                   const std::string& svo) {
  return sqb::schema_object_entity_type_class(subject(name, label, p, svo));
}

inline sqb::schema_attribute_class attribute(const std::string& owner, const std::string& name, const std::string& label,
                                             double p, const std::string& svo) {
  sqb::schema_attribute_class a;
  a.schema_attribute_subject_name = owner;
  a.schema_attribute_subject_var_name = owner;
  a.schema_attribute_name = name;
  a.schema_attribute_var_name = name;
  a.schema_attribute_label = label;
  a.match_probability = p;
  a.svo_name = svo;
  return a;
}

// Names double as labels here, unlike in the builders above, which take a label of their own.
inline sqb::schema_relation_class relation(const std::string& subject_name, const std::string& name,
                                           const std::string& object_name) {
  sqb::schema_relation_class r;
  r.schema_relation_subject_name = subject_name;
  r.schema_relation_subject_label = subject_name;
  r.schema_relation_name = name;
  r.schema_relation_label = name;
  r.schema_relation_object_name = object_name;
  r.schema_relation_object_label = object_name;
  return r;
}

// One inner list per sub-sentence.
inline sqb::ElementList one_sub_sentence(sqb::ElementList items) { return sqb::ElementList{sqb::Element(std::move(items))}; }

// The words become one inner list: terms({"a", "b"}) gives an outer list with a single element,
// which holds a and b.
inline sqb::ElementList terms(std::initializer_list<const char*> words) {
  sqb::ElementList inner;
  for (const char* w : words) inner.emplace_back(w);
  return one_sub_sentence(std::move(inner));
}

}  // namespace actiontest
