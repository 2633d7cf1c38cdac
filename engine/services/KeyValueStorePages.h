#pragma once
// Reading records straight from the pages of an SQLite database file and its write-ahead log, for the
// salvage of a store that SQLite itself can no longer walk (a zeroed header or root page). Only the
// store's own files are read this way, and every offset, length and page number in them is checked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::sqlitepages {

struct Field {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;  // text (UTF-8, as the store writes it) or blob
};

using Record = std::vector<Field>;

struct FoundRecord {
    Record fields;
    // The page image it was read from, in the order they were written: the file's own pages are 0, the
    // log's committed frames follow from 1. Higher is newer.
    int image = 0;
    // On the newest image of its page (not a version a later frame replaced).
    bool current = false;
};

struct PageScan {
    std::vector<FoundRecord> records;
    size_t pageSize = 0;  // 0 when no page size could be settled on (nothing to read)
};

// Every record of every index b-tree page, interior and leaf, of `file` and of the committed frames of
// `log` (the -wal beside it; empty when there is none), and then every record that `trusted` vouches
// for wherever it lies on any page (under a damaged page header or cell pointer; these come again
// where the cells led to them too). The page size is the log's when it has a valid header, otherwise
// the one of the sizes SQLite allows at which `score` (the worth of one record) adds up highest, the
// header's size and then 4096 winning ties.
[[nodiscard]] PageScan indexRecords(std::string_view file, std::string_view log,
                                    const std::function<int(const Record&)>& score,
                                    const std::function<bool(const Record&)>& trusted);

}  // namespace engine::sqlitepages
