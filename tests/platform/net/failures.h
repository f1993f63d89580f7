/*
 * Expects a statement to throw a Failure with the given cause; the lambda lets Throws run and
 * catch it.
 */
#pragma once

#include <gmock/gmock.h>

#include "platform/net/failure.h"

#define EXPECT_FAILURE(statement, expected_cause)                                                     \
    EXPECT_THAT([&] { (void)(statement); }, testing::Throws<::virmo::net::Failure>(testing::Property( \
                                                &::virmo::net::Failure::cause, expected_cause)))
