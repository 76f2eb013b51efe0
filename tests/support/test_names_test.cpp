#include <gtest/gtest.h>

#include <string>

namespace {

// ctest pads every result line to the longest test name; with up to 999 tests
// a line is the name and 44 columns more ("123/456 Test #123: ", dots, "Passed",
// the time). Names of at most 74 keep every line under 120 columns.
TEST(TestNames, FitACtestResultLine) {
    constexpr std::size_t kLongest = 74;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            // As ctest names it: the binary's prefix, the suite and the test (a
            // parameterised case with its generated name, never its value).
            const std::string name =
                std::string(ZELKORA_CTEST_PREFIX) + suite.name() + "." + suite.GetTestInfo(j)->name();
            EXPECT_LE(name.size(), kLongest) << name;
        }
    }
}

}  // namespace
