// Names of parameterised test cases. Each case says in words what it is (a
// `name` field in its struct, or a text parameter), and that name, not the
// bytes of the parameter, is the test's name on every compiler:
//
//   INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, ::testing::Values(...),
//                            TestSupport::CaseName<KeyCase>);
//
// A case struct also prints as its name, so a failure's "where GetParam() ="
// names the case:
//
//   void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace TestSupport {

// The words as a test name: letters, digits and '_' stay, every other
// character becomes '_', and an empty name becomes "Unnamed".
inline std::string TestName(std::string_view words) {
    std::string name(words);
    for (char& c : name) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!keep) c = '_';
    }
    return name.empty() ? "Unnamed" : name;
}

inline std::string_view NameOf(const char* text) { return text; }
inline std::string_view NameOf(const std::string& text) { return text; }
template <class Case>
std::string_view NameOf(const Case& c) {
    return c.name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
template <class Param>
std::string CaseName(const testing::TestParamInfo<Param>& info) {
    return TestName(NameOf(info.param));
}

}  // namespace TestSupport
