#include "platform/FileAccess.h"
#include "TestCompany.h"
#include "forms/Companies.h"
#include "platform/ListControls.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace dovrel {
namespace {

namespace fs = std::filesystem;

// The whole of an open file, or "" when it did not open.
std::string Bytes(const FileHandle& file) {
    std::string bytes;
    char buffer[256];
    for (ssize_t n; file && (n = ::pread(file.get(), buffer, sizeof buffer, bytes.size())) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
}

// Access held to a folder reaches what lies in it, by any spelling and
// through links that stay inside, and nothing else: not by "..", not through
// a link out, not by an absolute path.
TEST(FileAccessTest, AccessHeldToAFolderReachesOnlyWhatLiesInIt) {
    test::TempDir temp;
    fs::path root = temp.path() / "root", outside = temp.path() / "outside";
    fs::create_directories(root / "co");
    fs::create_directories(outside);
    std::ofstream(root / "co" / "ITM.FIX") << "in";
    std::ofstream(outside / "ITM.FIX") << "out";
    fs::create_directory_symlink(outside, root / "link");
    fs::create_directory_symlink(root / "co", root / "absolute");
    fs::create_directory_symlink("co", root / "relative");
    fs::create_symlink("../link/ITM.FIX", root / "co" / "chain.fix");

    FileAccess held({root.string(), (temp.path() / "missing").string()});
    EXPECT_EQ(held.roots(), std::vector<std::string>{fs::canonical(root).string()});
    EXPECT_TRUE(held.fileExists(Path((root / "co" / "itm.fix").string())));
    for (const fs::path& inside :
         {root / "co" / "ITM.FIX", root / "absolute" / "itm.fix", root / "relative" / "ITM.FIX",
          root / "co" / ".." / "co" / "ITM.FIX"})
        EXPECT_EQ(Bytes(held.open(Path(inside.string()))), "in") << inside;
    // A file still to be made inside the folder is judged by the folder.
    EXPECT_EQ(RealPath((root / "co" / "NEW.FIX").string()),
              (fs::canonical(root) / "co" / "NEW.FIX").string());
    for (const fs::path& refused :
         {outside / "ITM.FIX", root / ".." / "outside" / "ITM.FIX", root / "link" / "ITM.FIX",
          root / "co" / "chain.fix", root / "missing" / ".." / ".." / "outside" / "ITM.FIX",
          fs::path("ITM.FIX")}) {
        EXPECT_FALSE(held.fileExists(Path(refused.string()))) << refused;
        FileHandle file = held.open(Path(refused.string()));
        EXPECT_FALSE(file) << refused;
        EXPECT_EQ(errno, ENOENT) << refused;
    }
    // The chooser's scan does not name a company behind a link out.
    sample::WriteCompany(R"({"company": {"title": "in"}})", root / "co");
    sample::WriteCompany(R"({"company": {"title": "out"}})", outside);
    EXPECT_EQ(FindCompanies(Path(root.string()), held).size(), 3u);
    EXPECT_EQ(FindCompanies(Path(root.string())).size(), 4u);

    std::vector<std::string> drives = SystemMountPoints(held);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0], fs::canonical(root).string());

    FileAccess every;
    EXPECT_TRUE(every.fileExists(Path((outside / "ITM.FIX").string())));
    EXPECT_EQ(Bytes(every.open(Path((root / "co" / "chain.fix").string()))), "out");
    EXPECT_NE(SystemMountPoints(every), drives);
}

// A link inside the folder flipped between a folder inside and one outside,
// as fast as a thread can, while the access opens a file through it: every
// open gives the inside file or nothing, never the outside one. Looking at
// the path first and opening it after is not enough here.
TEST(FileAccessTest, ALinkSwappedDuringTheOpensNeverLeadsOut) {
    test::TempDir temp;
    fs::path root = temp.path() / "root", outside = temp.path() / "outside";
    fs::create_directories(root / "real");
    fs::create_directories(outside);
    std::ofstream(root / "real" / "ACT.fix") << "inside";
    std::ofstream(outside / "ACT.fix") << "SECRET";
    fs::create_directory_symlink(root / "real", root / "co");

    FileAccess held({root.string()});
    std::atomic<bool> done = false;
    std::thread flipper([&] {
        // A new link renamed over the old one: the name always exists.
        for (int i = 0; i < 200000 && !done; ++i) {
            fs::path target = i % 2 == 0 ? outside : root / "real";
            std::error_code ec;
            fs::create_directory_symlink(target, root / "next", ec);
            fs::rename(root / "next", root / "co", ec);
        }
    });
    int inside = 0, leaked = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int i = 0; i < 20000 && std::chrono::steady_clock::now() < deadline; ++i) {
        std::string bytes = Bytes(held.open(Path((root / "co" / "ACT.fix").string())));
        inside += bytes == "inside";
        leaked += bytes == "SECRET";
    }
    done = true;
    flipper.join();
    EXPECT_EQ(leaked, 0);
    EXPECT_GT(inside, 0);
}

} // namespace
} // namespace dovrel
