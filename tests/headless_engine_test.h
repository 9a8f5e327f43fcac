// A started headless engine for each test, with a scratch folder of its own; both are gone after the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "headless.h"
#include "hge.h"

class HeadlessEngineTest : public testing::Test {
protected:
    // The screen's size in pixels; 0 keeps the engine's default.
    explicit HeadlessEngineTest(int width = 0, int height = 0) : width_(width), height_(height) {}

    void SetUp() override {
        headless::Install();
        hge = hgeCreate(HGE_VERSION);
        ASSERT_NE(hge, nullptr);
        if (width_ > 0) hge->System_SetState(HGE_SCREENWIDTH, width_);
        if (height_ > 0) hge->System_SetState(HGE_SCREENHEIGHT, height_);
        ASSERT_TRUE(hge->System_Initiate());
        // Named by suite, process and test: suites and parallel runs never share a folder.
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        scratch =
            std::filesystem::temp_directory_path() / ("burstify3_" + std::string(test->test_suite_name()) +
                                                      "_" + std::to_string(getpid()) + "_" + test->name());
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
    }

    void TearDown() override {
        // A test may release the engine itself and clear hge.
        if (hge) {
            hge->System_Shutdown();
            hge->Release();
            hge = nullptr;
        }
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    HGE* hge = nullptr;
    std::filesystem::path scratch;

private:
    int width_;
    int height_;
};
