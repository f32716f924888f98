/*
 * Checks the text formatting helper against printf results and checks what reaches the log. The
 * formatting cases compare returned strings directly. The logging cases replace the global sink
 * with one that stores each line, trigger a message, and compare the stored text; the earlier sink
 * is put back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace {

TEST(FormatTest, PrintfSemanticsTheGameReliesOn) {
    // Zero printed with precision 0 gives no digits at all, while any other number prints
    // normally. For integers the precision is a minimum digit count, so %.2d pads 5 to 05.
    EXPECT_EQ(engine::format("%.0d", 0), "");
    EXPECT_EQ(engine::format("%.0d", 7), "7");
    EXPECT_EQ(engine::format("%.2d", 5), "05");
    EXPECT_EQ(engine::format("%02d", 5), "05");
    EXPECT_EQ(engine::format("0%d", 5), "05");
    // 2.5 and 0.25 are exact in binary and lie halfway between two results, so these go to the
    // even digit: 2, not 3, and 0.2, not 0.3.
    EXPECT_EQ(engine::format("%.0f", 2.5), "2");
    EXPECT_EQ(engine::format("%.1lf", 0.25), "0.2");
    // This is 2 to the power 32, one more than 32 bits can hold, so a long cut to 32 bits would
    // print 0.
    EXPECT_EQ(engine::format("%ld", 4294967296L), "4294967296");
    EXPECT_EQ(engine::format("%s_%d", "Archiement_1_Count", 1), "Archiement_1_Count_1");
    EXPECT_EQ(engine::format("%s", ""), "");
    // A long argument must come through whole: 5000 characters plus the exclamation mark make
    // 5001.
    std::string longText(5000, 'x');
    EXPECT_EQ(engine::format("%s!", longText.c_str()).size(), 5001u);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
    }
    // The sink captured this, so it has to be replaced before lines_ is destroyed.
    void TearDown() override { engine::setLogSink(std::move(previous_)); }

    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

TEST_F(LogTest, FailedCheckUsesTheFixedFormat) {
    engine::logFailedCheck("node not in queue", "remove", 109);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "node not in queue function:remove line:109");
}

TEST_F(LogTest, CheckMacroLogsOnlyWhenTheConditionFails) {
    ENGINE_CHECK(1 + 1 == 2, "arithmetic");
    EXPECT_TRUE(lines_.empty());
    // The condition is false because no line has been logged yet, so exactly one line follows.
    ENGINE_CHECK(lines_.size() == 42, "size check");
    ASSERT_EQ(lines_.size(), 1u);
    // TestBody is the method GoogleTest generates around a test's code. Only the prefix is
    // compared, since the line number changes when this file is edited.
    EXPECT_EQ(lines_[0].rfind("size check function:TestBody line:", 0), 0u) << lines_[0];
}

// Text passed as an argument to %s is not read as a format, so its own percent signs, %n included,
// arrive unchanged.
TEST_F(LogTest, ATextWithPercentSignsIsLoggedVerbatimThroughPercentS) {
    engine::log("%s", "100% %s %n");
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "100% %s %n");
}

}  // namespace
