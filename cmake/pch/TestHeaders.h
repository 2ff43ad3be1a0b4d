// The test binaries' precompiled headers: the shared third-party set plus gtest and gmock.
#include "StableHeaders.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#pragma GCC diagnostic pop
