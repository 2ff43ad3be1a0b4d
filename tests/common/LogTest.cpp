/*
 * Logs one long warning plus the same short text as an error and as info, then checks that
 * Contains needs both level and text to match while Count ignores the level.
 */
#include <gtest/gtest.h>

#include "common/Log.h"

TEST(Log, CaptureKeepsExactTextsAndLevels) {
  common::Log log;
  log.SetEcho(false);
  log.SetCapture(true);
  log.Warning("AudioSource component missing from this gameobject. Adding one.");
  log.Error("x");
  log.Info("x");
  ASSERT_EQ(log.Entries().size(), 3u);
  EXPECT_TRUE(log.Contains(common::LogLevel::Warning, "AudioSource component missing from this gameobject. Adding one."));
  EXPECT_FALSE(log.Contains(common::LogLevel::Info, "AudioSource component missing from this gameobject. Adding one."));
  EXPECT_EQ(log.Count("x"), 2);
  EXPECT_EQ(log.CountLevel(common::LogLevel::Error), 1);
}
