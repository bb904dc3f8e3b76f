// The test programs' main. Under ctest a program runs a whole suite: when
// ZEMBROTA_SKIPPED_EXIT_CODE is set (ctest sets it, and reads that code as
// "skipped"), a run that skipped its cases and passed none (no database
// server) exits with it, so that it does not show as passed. A run where some
// cases passed and others were skipped by design ("not on this driver")
// passes; a failure always exits 1.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const char* skipped_code = std::getenv("ZEMBROTA_SKIPPED_EXIT_CODE");
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (status == 0 && skipped_code && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
    return std::atoi(skipped_code);
  return status;
}
