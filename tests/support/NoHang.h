#pragma once
// Runs a statement in a forked child with a watchdog alarm: the test fails when the statement
// blocks (the child then dies of SIGALRM) instead of hanging the whole test binary.
#include <gtest/gtest.h>
#include <unistd.h>

#define EXPECT_RETURNS(statement)                                                                  \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            ::alarm(20);                                                                           \
            statement;                                                                             \
            ::_exit(0);                                                                            \
        },                                                                                         \
        ::testing::ExitedWithCode(0), "")
