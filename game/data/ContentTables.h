#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/HCSVFile.h"

// The content tables of the current language, each parsed once and kept until the language changes,
// and the achievement tags of every quest indexed by global quest number. A scene takes a copy of a
// table (copies share the parsed cells) instead of parsing the file again. Main thread only.
class ContentTables {
public:
    // The tables of `languageCode`; asking for another code than last time drops the old ones.
    static ContentTables& of(std::string_view languageCode);
    // Drops every table (the files changed, or a new game starts in the same process).
    static void reset();

    // One of the ContentFiles::k*File names, read through the Director's file service on first use.
    // Valid until the language changes or reset().
    [[nodiscard]] const HCSVFile& table(std::string_view fileName);
    // Rows of the stage table.
    [[nodiscard]] int stageCount() { return table(kStages).getRows(); }
    // The counter indices (AchievementKinds order) of the tag cells of quest m's first row, in cell
    // order; a tag that counts for nothing is left out, one that occurs twice is there twice.
    [[nodiscard]] const std::vector<int8_t>& tagKinds(int m);

private:
    static constexpr std::string_view kStages = "StageDataNormal.csv";
    struct Entry {
        std::string name;
        HCSVFile table;
    };
    std::string code_;
    std::deque<Entry> tables_;  // a deque: a table handed out stays where it is while others are added
    std::vector<std::vector<int8_t>> tags_;  // by m - 1, made on first use
    bool tagsBuilt_ = false;
};
