/*
 * Each test gets its own directory from mkdtemp, and SetUp swaps the log sink for one that keeps
 * the text of error lines in errors_. TearDown puts the old sink back before it deletes the
 * directory. The sink captures this, so it must not stay installed once the fixture is gone.
 */
#pragma once
// A fresh folder for a progress store ("progress.db" in it), and the errors logged meanwhile; the
// folder goes when the test ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace test {

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class StoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "lumo-store-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so the pattern must be
        // writable and holds the real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = (dir_ / "progress.db").string();
        previousSink_ = engine::setLogSink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) errors_.push_back(line.text);
        });
    }
    void TearDown() override {
        engine::setLogSink(previousSink_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::string path_;
    std::vector<std::string> errors_;
    engine::LogSink previousSink_;
};

}  // namespace test
