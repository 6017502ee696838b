#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kelvo {

// Rows of a parameterised table carry a `name` that says the case; it names the test and
// stands for the row in failure messages.
template <typename Row>
concept NamedRow = requires(const Row& row) {
    std::string(row.name);
};

template <NamedRow Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

template <NamedRow Row>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

}  // namespace kelvo
