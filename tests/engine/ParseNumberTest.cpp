/*
 * Checks that ParseDouble takes a text only when all of it is a number, and that ShortestText
 * writes the few digits that ParseDouble turns back into the same double.
 */
#include <gtest/gtest.h>

#include "engine/base/ParseNumber.h"

using namespace engine;

TEST(ParseNumberTest, ReadsWholeDecimalNumbersOnly) {
    const std::pair<const char*, double> good[] = {{"1", 1}, {"2.5", 2.5}, {"-0.125", -0.125}, {"1e3", 1000}, {"0.1234567", 0.1234567}};
    for (auto [text, want] : good) {
        double v = 0;
        EXPECT_TRUE(ParseDouble(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, want) << text;
    }
    // The whole text must match: 1x starts with a valid number and still fails.
    for (const char* text : {"", " 1", "+1", "1 ", "1x", "x", "1,5", "--1"}) {
        double v = 7;
        EXPECT_FALSE(ParseDouble(text, v)) << '"' << text << '"';
        EXPECT_EQ(v, 7) << "a failed read leaves the value alone";
    }
}

TEST(ParseNumberTest, ShortestTextReadsBackTheSameValue) {
    const std::pair<double, const char*> cases[] = {{1, "1"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3, "-3"}, {0.1234567, "0.1234567"}, {1e21, "1e+21"}};
    for (auto [value, want] : cases) EXPECT_EQ(ShortestText(value), want) << value;
    // 5e-324 is the smallest positive double, and the comparison below is exact, with no
    // tolerance.
    for (double value : {1.0 / 3, 123456.789, 5e-324}) {
        double back = 0;
        ASSERT_TRUE(ParseDouble(ShortestText(value), back)) << value;
        EXPECT_EQ(back, value);
    }
}
