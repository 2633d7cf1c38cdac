// The database file format read by hand: the 100-byte header, b-tree pages, cells, overflow chains,
// records with their varints, and the write-ahead log's frames with their checksums.
#include "engine/services/KeyValueStorePages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>

namespace engine::sqlitepages {

namespace {

using Byte = unsigned char;

const Byte* bytesOf(std::string_view s) {
    return reinterpret_cast<const Byte*>(s.data());
}

uint32_t be16(const Byte* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}

uint32_t be32(const Byte* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint32_t le32(const Byte* p) {
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[1]) << 8 | p[0];
}

// A varint of one to nine bytes at p, not reading at or past end; its length, or 0 when it runs off.
size_t readVarint(const Byte* p, const Byte* end, uint64_t& out) {
    uint64_t v = 0;
    for (size_t i = 0; i < 9; ++i) {
        if (p + i >= end) return 0;
        if (i == 8) {
            out = v << 8 | p[i];
            return 9;
        }
        v = v << 7 | (p[i] & 0x7f);
        if ((p[i] & 0x80) == 0) {
            out = v;
            return i + 1;
        }
    }
    return 0;
}

bool isPageSize(size_t s) {
    return s >= 512 && s <= 65536 && std::has_single_bit(s);
}

constexpr size_t kMaxFields = 64;
// Trying every offset costs about a microsecond a byte; stores are a few kilobytes, a heavy player's
// well under a megabyte.
constexpr size_t kMaxCarvedBytes = size_t{8} << 20;

// One record at p: a header of serial types, then their values, not reading at or past end. Its
// length, or 0 when the bytes there are not one.
size_t decodeRecordAt(const Byte* p, const Byte* end, Record& record) {
    uint64_t headerSize = 0;
    const size_t n = readVarint(p, end, headerSize);
    if (n == 0 || headerSize < n || headerSize > static_cast<size_t>(end - p)) return 0;
    const Byte* headerEnd = p + headerSize;
    // Sizes first, so that bytes that are no record cost no copies.
    struct Column {
        uint64_t type;
        size_t size;
    };
    Column columns[kMaxFields];
    size_t count = 0, bodySize = 0;
    for (const Byte* at = p + n; at < headerEnd;) {
        uint64_t type = 0;
        const size_t m = readVarint(at, headerEnd, type);
        if (m == 0 || count == kMaxFields || type == 10 || type == 11) return 0;
        at += m;
        static constexpr size_t kFixedSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        const uint64_t size = type < 10 ? kFixedSizes[type] : (type - 12) / 2;
        if (size > static_cast<size_t>(end - headerEnd) - bodySize) return 0;
        columns[count++] = {type, static_cast<size_t>(size)};
        bodySize += static_cast<size_t>(size);
    }
    record.clear();
    record.reserve(count);
    const Byte* v = headerEnd;
    for (size_t i = 0; i < count; ++i) {
        const auto [type, size] = columns[i];
        Field f;
        if (type >= 1 && type <= 6) {
            uint64_t u = 0;
            for (size_t k = 0; k < size; ++k) u = u << 8 | v[k];
            if (size < 8 && (v[0] & 0x80)) u |= ~uint64_t{0} << (8 * size);
            f.kind = Field::Kind::Integer;
            f.integer = static_cast<int64_t>(u);
        } else if (type == 7) {
            uint64_t u = 0;
            for (size_t k = 0; k < 8; ++k) u = u << 8 | v[k];
            f.kind = Field::Kind::Real;
            f.real = std::bit_cast<double>(u);
        } else if (type == 8 || type == 9) {
            f.kind = Field::Kind::Integer;
            f.integer = type == 9;
        } else if (type >= 12) {
            f.kind = type % 2 == 0 ? Field::Kind::Blob : Field::Kind::Text;
            f.bytes.assign(reinterpret_cast<const char*>(v), size);
        }
        v += size;
        record.push_back(std::move(f));
    }
    return static_cast<size_t>(headerSize) + bodySize;
}

// A cell's whole payload as one record: SQLite writes records exactly, trailing bytes mean it is none.
bool decodeRecord(std::string_view payload, Record& record) {
    const Byte* b = bytesOf(payload);
    return !payload.empty() && decodeRecordAt(b, b + payload.size(), record) == payload.size();
}

// The committed frames of a write-ahead log, as SQLite would replay them: the frames whose salts and
// running checksum hold, up to the last one that ends a transaction.
struct LogFrames {
    size_t pageSize = 0;
    struct Frame {
        uint32_t page = 0;
        std::string_view bytes;
        int commit = 0;  // the frame (1-based) that ends its transaction
    };
    std::vector<Frame> frames;
};

LogFrames readLog(std::string_view log) {
    LogFrames out;
    if (log.size() < 32) return out;
    const Byte* b = bytesOf(log);
    const uint32_t magic = be32(b);
    if (magic != 0x377f0682 && magic != 0x377f0683) return out;
    const bool bigEndian = magic & 1;
    const size_t pageSize = be32(b + 8);
    if (!isPageSize(pageSize)) return out;
    uint32_t s0 = 0, s1 = 0;
    auto sum = [&](const Byte* p, size_t n) {
        for (size_t i = 0; i + 8 <= n; i += 8) {
            s0 += (bigEndian ? be32(p + i) : le32(p + i)) + s1;
            s1 += (bigEndian ? be32(p + i + 4) : le32(p + i + 4)) + s0;
        }
    };
    sum(b, 24);
    if (s0 != be32(b + 24) || s1 != be32(b + 28)) return out;
    const uint32_t salt1 = be32(b + 16), salt2 = be32(b + 20);
    std::vector<LogFrames::Frame> frames;
    size_t committed = 0;
    for (size_t at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize) {
        const Byte* h = b + at;
        if (be32(h + 8) != salt1 || be32(h + 12) != salt2) break;
        sum(h, 8);
        sum(h + 24, pageSize);
        if (s0 != be32(h + 16) || s1 != be32(h + 20)) break;
        frames.push_back({be32(h), log.substr(at + 24, pageSize), 0});
        if (be32(h + 4) != 0) {
            for (size_t i = committed; i < frames.size(); ++i)
                frames[i].commit = static_cast<int>(frames.size());
            committed = frames.size();
        }
    }
    frames.resize(committed);
    out.pageSize = pageSize;
    out.frames = std::move(frames);
    return out;
}

struct Header {
    size_t pageSize = 0;  // 0 when the header is not readable
    size_t reserved = 0;
};

Header readHeader(std::string_view file) {
    Header h;
    if (file.size() < 100 || std::memcmp(file.data(), "SQLite format 3", 16) != 0) return h;
    const Byte* b = bytesOf(file);
    const size_t raw = be16(b + 16);
    const size_t size = raw == 1 ? 65536 : raw;
    if (!isPageSize(size)) return h;
    h.pageSize = size;
    h.reserved = b[20];
    return h;
}

struct Image {
    uint32_t page = 0;
    std::string_view bytes;
    int order = 0;   // 0 for the file's own pages, the frame number for the log's
    int commit = 0;  // what the database held when it was written: images up to this order
    bool current = false;
};

// One pass over every page image at one page size.
class Walk {
public:
    Walk(std::string_view file, const LogFrames& log, size_t pageSize, size_t usable)
        : usable_(usable), maxPayload_(file.size() + log.frames.size() * pageSize) {
        budget_ = 4 * maxPayload_ + (1u << 20);
        for (size_t at = 0, page = 1; at < file.size(); at += pageSize, ++page)
            images_.push_back({static_cast<uint32_t>(page), file.substr(at, pageSize), 0, 0, false});
        for (size_t i = 0; i < log.frames.size(); ++i)
            images_.push_back({log.frames[i].page, log.frames[i].bytes, static_cast<int>(i + 1),
                               log.frames[i].commit, false});
        for (size_t i = 0; i < images_.size(); ++i) byPage_[images_[i].page].push_back(i);
        for (auto& [page, list] : byPage_) images_[list.back()].current = true;
    }

    std::vector<FoundRecord> records() {
        std::vector<FoundRecord> out;
        for (const Image& image : images_) readPage(image, out);
        return out;
    }

    // Records anywhere on the pages, found by trying every offset: what a damaged page header or cell
    // pointer no longer leads to. Only records `trusted` vouches for are kept.
    std::vector<FoundRecord> carved(const std::function<bool(const Record&)>& trusted) const {
        std::vector<FoundRecord> out;
        Record record;
        for (const Image& image : images_) {
            const Byte* page = bytesOf(image.bytes);
            const Byte* end = page + std::min(image.bytes.size(), usable_);
            for (const Byte* at = page; at < end;) {
                const size_t length = decodeRecordAt(at, end, record);
                if (length > 0 && record.size() > 1 && trusted(record)) {
                    out.push_back({std::move(record), image.order, image.current});
                    at += length;
                } else {
                    ++at;
                }
            }
        }
        return out;
    }

private:
    // The newest image of `page` that the database held when `from` was written.
    const Image* imageAt(uint32_t page, const Image& from) const {
        const auto it = byPage_.find(page);
        if (it == byPage_.end()) return nullptr;
        const Image* found = nullptr;
        for (const size_t i : it->second)
            if (images_[i].order <= from.commit) found = &images_[i];
        return found;
    }

    // How much of a payload of `size` bytes an index page keeps in the cell itself.
    size_t localSize(uint64_t size) const {
        const size_t most = (usable_ - 12) * 64 / 255 - 23, least = (usable_ - 12) * 32 / 255 - 23;
        if (size <= most) return static_cast<size_t>(size);
        const size_t k = least + static_cast<size_t>((size - least) % (usable_ - 4));
        return k <= most ? k : least;
    }

    bool readOverflow(const Image& from, uint32_t page, uint64_t need, std::string& payload) {
        for (size_t hops = 0; need > 0; ++hops) {
            if (page == 0 || hops > images_.size()) return false;
            const Image* image = imageAt(page, from);
            if (!image) return false;
            const size_t length = std::min(image->bytes.size(), usable_);
            if (length <= 4) return false;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(need, length - 4));
            if (take > budget_) return false;
            budget_ -= take;
            payload.append(image->bytes.data() + 4, take);
            need -= take;
            page = be32(bytesOf(image->bytes));
        }
        return true;
    }

    void readPage(const Image& image, std::vector<FoundRecord>& out) {
        const Byte* page = bytesOf(image.bytes);
        const size_t length = std::min(image.bytes.size(), usable_);
        const size_t h = image.page == 1 ? 100 : 0;
        if (length < h + 8) return;
        const Byte type = page[h];
        if (type != 0x02 && type != 0x0a) return;  // index b-tree interior and leaf pages
        const bool interior = type == 0x02;
        const size_t cellArray = h + (interior ? 12 : 8);
        if (cellArray > length) return;
        const size_t cells = std::min<size_t>(be16(page + h + 3), (length - cellArray) / 2);
        for (size_t i = 0; i < cells; ++i) {
            size_t at = be16(page + cellArray + 2 * i);
            if (at < cellArray + 2 * cells || at >= length) continue;
            if (interior) at += 4;  // the left child's page number
            uint64_t size = 0;
            const size_t n = at < length ? readVarint(page + at, page + length, size) : 0;
            if (n == 0 || size > maxPayload_) continue;
            at += n;
            const size_t local = localSize(size);
            std::string payload;
            if (local == size) {
                if (local > length - at) continue;
                payload.assign(image.bytes.data() + at, local);
            } else {
                if (local + 4 > length - at) continue;
                payload.assign(image.bytes.data() + at, local);
                if (!readOverflow(image, be32(page + at + local), size - local, payload)) continue;
            }
            Record record;
            if (decodeRecord(payload, record)) out.push_back({std::move(record), image.order, image.current});
        }
    }

    size_t usable_;
    uint64_t maxPayload_;
    uint64_t budget_;  // overflow bytes this pass may still copy: a looping chain ends here
    std::vector<Image> images_;
    std::map<uint32_t, std::vector<size_t>> byPage_;  // image indices of each page, oldest first
};

}  // namespace

PageScan indexRecords(std::string_view file, std::string_view log,
                      const std::function<int(const Record&)>& score,
                      const std::function<bool(const Record&)>& trusted) {
    const LogFrames frames = readLog(log);
    const Header header = readHeader(file);
    std::vector<size_t> sizes;
    if (frames.pageSize) {
        sizes.push_back(frames.pageSize);
    } else {
        if (header.pageSize) sizes.push_back(header.pageSize);
        for (const size_t s : {4096, 512, 1024, 2048, 8192, 16384, 32768, 65536})
            if (std::find(sizes.begin(), sizes.end(), s) == sizes.end()) sizes.push_back(s);
    }
    // The header's reserved bytes at the end of each page, unless they are damaged; the store sets none.
    std::vector<std::pair<size_t, size_t>> layouts;
    for (const size_t size : sizes) {
        if (size == header.pageSize && header.reserved > 0 && size - header.reserved >= 480)
            layouts.emplace_back(size, size - header.reserved);
        layouts.emplace_back(size, size);
    }
    PageScan best;
    long long bestScore = -1;
    for (const auto& [size, usable] : layouts) {
        std::vector<FoundRecord> records = Walk(file, frames, size, usable).records();
        long long total = 0;
        for (const FoundRecord& r : records) total += score(r.fields);
        if (total > bestScore) {
            bestScore = total;
            best.records = std::move(records);
            best.pageSize = size;
        }
    }
    if (best.pageSize && file.size() + log.size() <= kMaxCarvedBytes) {
        // Whole pages, whatever the header reserves: a carved record stands on its own check.
        std::vector<FoundRecord> more = Walk(file, frames, best.pageSize, best.pageSize).carved(trusted);
        best.records.insert(best.records.end(), std::make_move_iterator(more.begin()),
                            std::make_move_iterator(more.end()));
    }
    return best;
}

}  // namespace engine::sqlitepages
