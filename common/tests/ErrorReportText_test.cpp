#include "ErrorReportText.h"

#include <gtest/gtest.h>

TEST(UnhandledErrorText, NamesClassModuleAddressThenMessage) {
  const std::string hex = sizeof(void*) == 8 ? "00000000004A2F10" : "004A2F10";
  EXPECT_EQ(brv::UnhandledErrorText("EZDecompressionError", "brvpack.exe", 0x4A2F10, "Error"),
            "Exception EZDecompressionError in module brvpack.exe at " + hex + ".\r\nError");
}
