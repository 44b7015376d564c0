/*
 * Checks that SortPortNames reorders the list in place as plain text without regard to case. So
 * COM10 comes before COM2, /dev/ttyUSB10 before /dev/ttyUSB2, and an empty list stays empty.
 */
#include "cat/PortNames.h"

#include <gtest/gtest.h>

namespace {
TEST(PortNamesTest, SortsAsTextIgnoringCase) {
    const struct {
        QStringList given;
        QStringList sorted;
    } rows[] = {
        {{"COM2", "COM10", "COM1"}, {"COM1", "COM10", "COM2"}},
        {{"com3", "COM2", "Com1"}, {"Com1", "COM2", "com3"}},
        {{"/dev/ttyUSB2", "/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyACM0"},
         {"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB2"}},
        {{}, {}},
    };
    for (const auto& row : rows) {
        QStringList names = row.given;
        SortPortNames(names);
        EXPECT_EQ(names, row.sorted) << row.given.join(',').toStdString();
    }
}
} // namespace
