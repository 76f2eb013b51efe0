#include <gtest/gtest.h>

#include <cstdio>

#include "schedule/console.h"

namespace zelkora::schedule {
namespace {

// Diagnostic lines share standard output with printf's: neither may overtake the other.
TEST(ConsoleOut, KeepsItsLinesInOrderWithPrintf) {
    ::testing::internal::CaptureStdout();
    std::printf("one\n");
    console_out() << "two " << 2 << std::endl;
    std::printf("three\n");
    console_out() << "four" << '\n';
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "one\ntwo 2\nthree\nfour\n");
}

}  // namespace
}  // namespace zelkora::schedule
