#include <gtest/gtest.h>
TEST(VellicorCommand, Placeholder) {}
