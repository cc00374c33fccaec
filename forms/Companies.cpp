#include "forms/Companies.h"

#include "platform/Ascii.h"

#include "fixfiles/ReadingOrder.h"
#include "fixfiles/TextDecoding.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// The Unicode code point of every code page 1255 byte; a byte the code page
// leaves undefined stands for itself.
const std::array<char32_t, 256>& CodePoints() {
    static const std::array<char32_t, 256> points = [] {
        std::array<char32_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            std::string utf8 = ToUtf8(std::string(1, static_cast<char>(b))).str();
            UChar32 cp = icu::UnicodeString::fromUTF8(utf8).char32At(0);
            table[static_cast<size_t>(b)] =
                cp == 0xFFFD ? static_cast<char32_t>(b) : static_cast<char32_t>(cp);
        }
        return table;
    }();
    return points;
}

// -1, 0 or 1 as a is before, equal to or after b.
int CompareNames(const std::string& a, const std::string& b) {
    const auto& points = CodePoints();
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char32_t x = points[static_cast<unsigned char>(a[i])];
        char32_t y = points[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Splits lo..hi around the name of the middle entry; afterwards i > j, and
// lo..j and i..hi remain to be sorted.
void Partition(std::vector<CompanyEntry>& t, int32_t lo, int32_t hi, int32_t& i, int32_t& j) {
    const std::string pivot = t[static_cast<size_t>(lo + (hi - lo) / 2)].name;
    i = lo;
    j = hi;
    while (i <= j) {
        int ci = CompareNames(t[static_cast<size_t>(i)].name, pivot);
        int cj = CompareNames(t[static_cast<size_t>(j)].name, pivot);
        if (ci >= 0 && cj <= 0) {
            std::swap(t[static_cast<size_t>(i)], t[static_cast<size_t>(j)]);
            ++i;
            --j;
        } else {
            if (ci < 0)
                ++i;
            if (cj > 0)
                --j;
        }
    }
}

// The main directory with a separator at its end; "/" for an empty one.
std::string WithSeparator(const std::string& root) {
    if (root.empty())
        return "/";
    if (root.back() == '/' || root.back() == '\\')
        return root;
    bool dosStyle = root.find('\\') != std::string::npos && root.find('/') == std::string::npos;
    return root + (dosStyle ? "\\" : "/");
}

bool IsHidden(const std::string& name) {
    return name.starts_with('.');
}

// The visible subdirectories of a folder (links to folders the access
// reaches included), in name order, as native names.
std::vector<std::string> Subdirectories(const FileAccess& files, const fs::path& folder) {
    FileHandle dir = files.openFolder(Path(folder.string()));
    std::optional<std::vector<std::string>> all;
    if (dir)
        all = FileAccess::Names(dir.get());
    if (!all)
        throw Error("Cannot list the directory " + Path(folder.string()).shown().str() + ": " +
                    std::strerror(errno));
    std::vector<std::string> names;
    for (std::string& name : *all)
        if (!IsHidden(name) && files.open(Path((folder / name).string()), O_PATH | O_DIRECTORY))
            names.push_back(std::move(name));
    std::sort(names.begin(), names.end());
    return names;
}

// The company file in dir: a visible regular file named ADF.FIX in any
// letter case (the first in name order when there are several); empty when
// there is none or the directory cannot be listed. A folder the access does
// not reach (a link out of a served page's folders) holds none.
fs::path CompanyFileIn(const FileAccess& files, const fs::path& dir) {
    FileHandle folder = files.openFolder(Path(dir.string()));
    std::optional<std::vector<std::string>> names;
    if (folder)
        names = FileAccess::Names(folder.get());
    std::vector<std::string> found;
    for (const std::string& name : names.value_or(std::vector<std::string>{}))
        if (EqualsNoCase(name, "ADF.FIX") && files.fileExists(Path((dir / name).string())))
            found.push_back(name);
    if (found.empty())
        return {};
    return dir / *std::min_element(found.begin(), found.end());
}

// The first 20 bytes of the company file, the company's stored name; fewer
// when the file is shorter.
std::string ReadStoredName(const FileAccess& files, const fs::path& file) {
    FileHandle in = files.open(Path(file.string()), O_NONBLOCK);
    if (!in)
        throw Error("Cannot open the company file " + file.string());
    std::string name(kCompanyNameField, '\0');
    ssize_t got = ::pread(in.get(), name.data(), name.size(), 0);
    if (got < 0)
        throw Error("Cannot read the company file " + file.string());
    name.resize(static_cast<size_t>(got));
    return name;
}

} // namespace

std::string WAsc2Heb(std::string_view stored) {
    std::string before; // in reverse: each character went before all others
    std::string after;
    for (char ch : stored) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9A)
            before += static_cast<char>(c + 0x60);
        else if (IsAsciiAlnum(static_cast<char>(c)))
            after += ch;
        else
            before += ch;
    }
    std::reverse(before.begin(), before.end());
    return before + after;
}

void SortCompanies(std::vector<CompanyEntry>& table, int32_t lo, int32_t hi) {
    if (lo < 0 || hi >= static_cast<int32_t>(table.size()))
        throw Error("Company positions out of range");
    // The smaller side is sorted by a nested call and the larger one by this
    // loop, so the depth stays small however the names fall.
    while (lo < hi) {
        int32_t i = 0, j = 0;
        Partition(table, lo, hi, i, j);
        if (j - lo < hi - i) {
            SortCompanies(table, lo, j);
            lo = i;
        } else {
            SortCompanies(table, i, hi);
            hi = j;
        }
    }
}

std::string ListedName(const CompanyEntry& entry) {
    return std::string(Trim(entry.name));
}

namespace {

// The companies in the folders of main (native, ending in a separator);
// mainText is main as the control names it. The control cannot open a folder
// whose name its code page lacks, so such folders are left out unless the
// caller works with native names.
std::vector<CompanyEntry> CompaniesIn(const FileAccess& files, const Path& main,
                                      const std::string& mainText, bool nativeNames) {
    fs::path resolved = ResolvePath(main).native();
    std::vector<CompanyEntry> table;
    for (const std::string& native : Subdirectories(files, resolved)) {
        std::string name = FromUtf8(ValidUtf8(native));
        if (!nativeNames && ToUtf8(name).str() != native)
            continue;
        fs::path file = CompanyFileIn(files, resolved / native);
        if (file.empty())
            continue;
        std::string stored = ReadStoredName(files, file);
        std::string companyName = WAsc2Heb(Trim(stored));
        companyName.resize(kCompanyNameField, ' ');
        Path folder(main.native() + native);
        // A name the code page lacks would come back as question marks: such
        // a folder is named by its file URL, which opens it again.
        std::string path =
            ToUtf8(mainText + name).str() == folder.native() ? mainText + name : PathText(folder);
        table.push_back(
            {std::move(path), std::move(companyName), ReadingOrderText(stored), folder});
    }
    if (!table.empty())
        SortCompanies(table, 0, static_cast<int32_t>(table.size()) - 1);
    return table;
}

} // namespace

std::vector<CompanyEntry> FindCompanies(const std::string& root, const FileAccess& files) {
    std::string main = WithSeparator(root);
    return CompaniesIn(files, PathFromCp1255(main), main, false);
}

std::vector<CompanyEntry> FindCompanies(const Path& root, const FileAccess& files) {
    Path main(WithSeparator(root.native()));
    return CompaniesIn(files, main, FromUtf8(main.shown()), true);
}

} // namespace dovrel
