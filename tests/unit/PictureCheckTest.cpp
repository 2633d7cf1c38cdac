// The checks of the quest pictures as a set: a shows line per quest, and no two pictures alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/ContentFolder.h"
#include "tests/support/NoisePicture.h"
#include "tools/content_check/PictureCheck.h"

namespace {

namespace fs = std::filesystem;
using content_check::Problem;
using content_check::Report;

// One line per problem, used as the text of failed expectations.
std::string problemsText(const Report& report) {
    std::string text;
    for (const Problem& p : report.problems) text += content_check::format(p) + "\n";
    return text;
}

// One stage of 30 quests p1..p30, each with a picture unlike the others and a shows line.
class PictureCheckTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string stage = "Stage 1";
        for (int q = 1; q <= 30; ++q) stage += ",p" + std::to_string(q);
        folder_.write("data/EN/StageDataNormal.csv", stage + "\n");
        // The callback gets zero-based rows, hence r + 1. The shows text holds a comma inside
        // quotes, so a reader that split at each comma would see a fourth column.
        folder_.table("data/PicShowsData.csv", 30, 3, [](int r, int c) {
            const std::string m = std::to_string(r + 1);
            return c == 0 ? m : c == 1 ? "p" + m : "\"A thing, and its name\"";
        });
        fs::create_directories(root() / "images/QuestPic");
        // The quest number is the seed of the noise, which lets a later test recreate p1's picture
        // under another name.
        for (int q = 1; q <= 30; ++q)
            ASSERT_TRUE(test::writeNoisePicture(picture("p" + std::to_string(q)), q));
    }
    fs::path root() const { return folder_.path(); }
    fs::path picture(const std::string& id) const { return root() / "images/QuestPic" / (id + ".png"); }
    // Rewrites the whole table with row m replaced by text. The text is the complete row, so a
    // case can leave out a column or change the number.
    void showsRow(int m, const std::string& text) {
        std::string all;
        for (int r = 1; r <= 30; ++r)
            all += (r == m ? text : std::to_string(r) + ",p" + std::to_string(r) + ",Shows") + "\n";
        folder_.write("data/PicShowsData.csv", all);
    }

    test::ContentFolder folder_;
};

TEST_F(PictureCheckTest, DistinctPicturesWithShowsLinesPassFromEveryEntryFolder) {
    // The content root, its data folder and a language folder must all lead to the same 30
    // pictures.
    for (const fs::path& folder : {root(), root() / "data", root() / "data/EN"}) {
        Report report;
        const auto summary = content_check::checkPictures(folder, {}, report);
        EXPECT_TRUE(report.problems.empty()) << folder << "\n" << problemsText(report);
        EXPECT_EQ(summary.pictures, 30);
        // Strictly above the threshold: a distance equal to kNearlySameBits already counts as
        // nearly the same.
        EXPECT_GT(summary.closestDistance, content_check::kNearlySameBits);
    }
}

TEST_F(PictureCheckTest, AQuestWithoutItsShowsLineIsRefusedAtItsRowAndColumn) {
    struct Case {
        const char* name;
        std::function<void(PictureCheckTest&)> damage;
        int row, column;
    };
    // Rows and columns count from 1 and the table has no header, so quest 5 is row 5; 0, 0 stands
    // for the file as a whole. Blanks alone count as empty, and a row that ends early is reported
    // at the column it lacks. "4,p4" in row 3 is wrong in two columns but gives one error, at the
    // first.
    const Case kCases[] = {
        {"no file", [](PictureCheckTest& t) { fs::remove(t.root() / "data/PicShowsData.csv"); }, 0, 0},
        {"empty line", [](PictureCheckTest& t) { t.showsRow(5, "5,p5,  "); }, 5, 3},
        {"no line", [](PictureCheckTest& t) { t.showsRow(7, "7,p7"); }, 7, 3},
        {"another picture", [](PictureCheckTest& t) { t.showsRow(2, "2,p9,Shows"); }, 2, 2},
        {"rows out of order", [](PictureCheckTest& t) { t.showsRow(3, "4,p4,Shows"); }, 3, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Runs again on top of the framework's own call, to restore the table that the case before
        // damaged or removed.
        SetUp();
        c.damage(*this);
        Report report;
        (void)content_check::checkPictures(root(), {}, report);
        // Must stop the test on a mismatch, as front() on an empty list is undefined.
        ASSERT_EQ(report.errors(), 1) << problemsText(report);
        const Problem& p = report.problems.front();
        EXPECT_NE(p.file.find("PicShowsData.csv"), std::string::npos) << content_check::format(p);
        EXPECT_EQ(p.row, c.row) << content_check::format(p);
        EXPECT_EQ(p.column, c.column) << content_check::format(p);
    }
}

TEST_F(PictureCheckTest, TheSameOrANearlyTheSamePictureIsRefusedWithItsDistance) {
    struct Case {
        const char* name;
        int changedBlocks;  // of p1's picture, written as p2's
        const char* said;
    };
    const Case kCases[] = {
        {"copy", 0, "the same as p1.png (perceptual hash distance 0 of 256)"},
        {"a few blocks changed", 6, "nearly the same as p1.png"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Seed 1 is p1's, so p2 becomes p1's picture with the given number of blocks changed. It
        // is written anew per case, so changes do not add up.
        ASSERT_TRUE(test::writeNoisePicture(picture("p2"), 1, c.changedBlocks));
        Report report;
        const auto summary = content_check::checkPictures(root(), {}, report);
        ASSERT_EQ(report.errors(), 1) << problemsText(report);
        const Problem& p = report.problems.front();
        EXPECT_NE(p.file.find("p2.png"), std::string::npos) << content_check::format(p);
        EXPECT_NE(p.message.find(c.said), std::string::npos) << p.message;
        EXPECT_EQ(summary.closestA, "p1");
        EXPECT_EQ(summary.closestB, "p2");
        EXPECT_LE(summary.closestDistance, content_check::kNearlySameBits);
    }
    // Enough changed and the two are different pictures again.
    ASSERT_TRUE(test::writeNoisePicture(picture("p2"), 1, 200));
    // A fresh report, because problems are added to the one passed in and those above already hold
    // an error.
    Report report;
    (void)content_check::checkPictures(root(), {}, report);
    EXPECT_EQ(report.errors(), 0) << problemsText(report);
}

TEST_F(PictureCheckTest, APictureThatIsNoPngIsReported) {
    std::ofstream(picture("p4"), std::ios::binary) << "not a picture";
    Report report;
    const auto summary = content_check::checkPictures(root(), {}, report);
    ASSERT_EQ(report.errors(), 1) << problemsText(report);
    EXPECT_NE(report.problems.front().file.find("p4.png"), std::string::npos);
    // The unreadable picture is reported but not counted, and the other 29 are still checked.
    EXPECT_EQ(summary.pictures, 29);
}

}  // namespace
