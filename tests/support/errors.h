#pragma once

#include <gmock/gmock.h>

#include "platform/base/error.h"

namespace virmo::test {

/// Matches a function that throws an `Error` of this code whose text holds `part`.
inline auto FailsWith(Errc code, const std::string& part = {}) {
    using namespace testing;
    return Throws<Error>(
        AllOf(Property(&Error::number, static_cast<int>(code)), Property(&Error::what, HasSubstr(part))));
}

}  // namespace virmo::test

/// EXPECT_FAILS(statement, Errc::code) or EXPECT_FAILS(statement, Errc::code, "part of the text").
#define EXPECT_FAILS(statement, ...) \
    EXPECT_THAT([&] { (void)(statement); }, ::virmo::test::FailsWith(__VA_ARGS__))
