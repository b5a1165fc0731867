#pragma once

#include "GameFixture.h"
#include "screens/CanvasGameNumbers.h"

// GameFixture with level lists of chosen lengths as the resources "1".."4", and the
// level-list cache emptied around each test.
class LevelsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        screens::CanvasGameNumbers::list.clear();
    }
    void TearDown() override {
        screens::CanvasGameNumbers::list.clear();
        GameFixture::TearDown();
    }
    // n problem lines, each ending in a line feed.
    void levelList(int mode, int n) {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += std::to_string(100 + i) + ";" + std::to_string(100 + i) + ";25;3;4;5;6;7;\n";
        writeResource(std::to_string(mode), text);
    }
};
