// The writer of recordings on real files: whole rows in one format with the chart's CSV, a file
// that fills or goes away mid-run ends in its last whole row, and the reason is told apart.

#include "row_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_size_limit.h"
#include "table_rows.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

LogRow Row(int second, const std::string& note = {}) {
    LogRow row;
    row.time = std::chrono::system_clock::time_point(std::chrono::seconds(1772363109 + second));
    row.codes = {1, 2, 3, 4, 5, 6, 7, static_cast<std::uint16_t>(second)};
    row.volts = {0.01F, 0.02F, 0.03F, 0.04F, 0.05F, 0.06F, 0.07F, 1.1F};
    row.note = note;
    return row;
}

class RowWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("row-writer-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        path = folder / "run.csv";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    fs::path path;
};

// The same text as the chart's save gives for the same rows, the note in a last column quoted
// where it holds the delimiter; a file that was there is replaced, not appended to.
TEST_F(RowWriterTest, WritesTheHeaderAndWholeRowsReplacingTheOldFile) {
    std::ofstream(path) << "yesterday's run\n";
    for (const CsvFormat& format :
         {CsvFormat{',', ".", false, true}, CsvFormat{';', ",", false, true}}) {
        FileError error;
        auto writer = RowWriter::Create(path.string(), format, error);
        ASSERT_TRUE(writer) << error.system_text;
        std::string expected = CsvHeader(format);
        for (const LogRow& row : {Row(0), Row(1, "heater on, 50 %; fan"), Row(2)}) {
            ASSERT_FALSE(writer->Write(row));
            expected += CsvRow(format, row);
        }
        ASSERT_FALSE(writer->Sync());
        EXPECT_EQ(Contents(path), expected);
        EXPECT_EQ(writer->Rows(), 3U);
        EXPECT_EQ(writer->Bytes(), expected.size());
        EXPECT_NE(expected.find("\"heater on, 50 %; fan\"\r\n"), std::string::npos) << expected;
    }
}

// The kernel refuses bytes past a size (as a full quota does), the disk is full (/dev/full), or
// the file is deleted: the writer says which, and a file still there ends in its last whole
// row.
struct FailureRow {
    const char* name;
    FileProblem problem;
};

class RowWriterFailureTest : public RowWriterTest,
                             public ::testing::WithParamInterface<FailureRow> {};

TEST_P(RowWriterFailureTest, EndsInTheLastWholeRowAndSaysWhy) {
    const CsvFormat format{',', ".", false, true};
    const std::string problem = GetParam().name;
    const fs::path target = problem == "disk_full" ? fs::path("/dev/full") : path;
    FileError error;
    auto writer = RowWriter::Create(target.string(), format, error);
    if (problem == "disk_full") {
        EXPECT_FALSE(writer);
        EXPECT_EQ(error.problem, FileProblem::NoRoom);
        EXPECT_EQ(error.system_text, "No space left on device");
        return;
    }
    ASSERT_TRUE(writer);
    ASSERT_FALSE(writer->Write(Row(0)));
    const std::string whole = CsvHeader(format) + CsvRow(format, Row(0));
    if (problem == "size_limit") {
        const testing::FileSizeLimit limit(whole.size() + 20);  // the next row cut in the middle
        error = writer->Write(Row(1));
    } else {
        fs::remove(path);
        ASSERT_FALSE(writer->Write(Row(1))) << "the system takes rows for a deleted file";
        error = writer->SyncIfDue(RowWriter::Clock::now() + RowWriter::kSyncEvery);
    }
    EXPECT_EQ(error.problem, GetParam().problem);
    EXPECT_TRUE(writer->Write(Row(2))) << "nothing more after a failure";
    if (problem == "size_limit") {
        EXPECT_EQ(Contents(path), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Problems, RowWriterFailureTest,
                         ::testing::Values(FailureRow{"size_limit", FileProblem::NoRoom},
                                           FailureRow{"disk_full", FileProblem::NoRoom},
                                           FailureRow{"deleted", FileProblem::Removed}),
                         RowName<FailureRow>);

}  // namespace
}  // namespace kelvo
