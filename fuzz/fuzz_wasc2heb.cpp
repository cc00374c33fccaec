// The company chooser's name handling on arbitrary bytes. The whole input is
// converted by WAsc2Heb; it is also written as a company's ADF.FIX and
// scanned; and its 20-byte pieces are sorted as company names.

#include "FuzzSupport.h"

#include "forms/Companies.h"
#include "platform/Error.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace dovrel;
using dovrel::fuzz::Require;

namespace {

// Only ASCII digits and letters count as Latin here; any byte at or above 0x80, Hebrew letters
// included, goes to the other group.
bool IsLatinOrDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Checks WAsc2Heb against a model of its output. The non-Latin characters come first in reverse
// order, with each byte from 0x80 to 0x9A raised by 0x60 and every other byte kept. The Latin
// letters and digits follow in their input order. For example, the bytes 0x80 'A' 'B' must give
// 0xE0 'A' 'B'.
void Convert(std::string_view stored) {
    std::string text = WAsc2Heb(stored);
    Require(text.size() == stored.size(), "WAsc2Heb keeps the length");
    std::string latin, others;
    for (char c : stored)
        (IsLatinOrDigit(static_cast<unsigned char>(c)) ? latin : others) += c;
    Require(text.substr(others.size()) == latin, "Latin letters and digits end it, in order");
    for (size_t i = 0; i < others.size(); ++i) {
        // The other characters are read from their end, so text[0] is checked against the last
        // non-Latin byte of the input.
        auto in = static_cast<unsigned char>(others[others.size() - 1 - i]);
        auto out = static_cast<unsigned char>(text[i]);
        Require(out == (in >= 0x80 && in <= 0x9A ? in + 0x60 : in),
                "the other characters come first, reversed, letters mapped");
    }
}

// The same directory and file are reused on every run, so the scan must find this one company each
// time.
void Scan(std::string_view stored) {
    static const std::string main = fuzz::PrivateDir() + "/main";
    std::filesystem::create_directories(main + "/comp");
    fuzz::WriteFile(main + "/comp/ADF.FIX", stored);
    std::vector<CompanyEntry> table = FindCompanies(main);
    Require(table.size() == 1, "the company is found");
    Require(table[0].name.size() == kCompanyNameField, "names are 20 bytes");
    Require(table[0].path == main + "/comp", "the path is whole");
}

void Sort(std::string_view data) {
    std::vector<CompanyEntry> table;
    // Each name is a 3-byte piece padded with spaces to the field width, with at most 64 entries.
    // The offset used as the path makes every entry distinct, so both copies can be matched after
    // sorting by path.
    for (size_t at = 0; at < data.size() && table.size() < 64; at += 3) {
        std::string name(data.substr(at, 3));
        name.resize(kCompanyNameField, ' ');
        CompanyEntry entry;
        entry.path = std::to_string(at);
        entry.name = name;
        table.push_back(std::move(entry));
    }
    if (table.empty())
        return;
    std::vector<CompanyEntry> sorted = table;
    // SortCompanies takes inclusive bounds: the first and the last index.
    SortCompanies(sorted, 0, static_cast<int32_t>(sorted.size()) - 1);
    auto byPath = [](const CompanyEntry& a, const CompanyEntry& b) { return a.path < b.path; };
    // Sorting both copies by path turns the comparison into a check that the sort only reorders.
    // No entry may be lost, duplicated or changed.
    std::vector<CompanyEntry> a = table, b = sorted;
    std::sort(a.begin(), a.end(), byPath);
    std::sort(b.begin(), b.end(), byPath);
    for (size_t i = 0; i < a.size(); ++i)
        Require(a[i].path == b[i].path && a[i].name == b[i].name, "the sort keeps every entry");
    // Names of bytes below 0x80 and Hebrew letters: code point order is byte order.
    bool plain = std::all_of(data.begin(), data.end(), [](char c) {
        // Only for these bytes is the result's order checked against plain byte order.
        auto u = static_cast<unsigned char>(c);
        return u < 0x80 || (u >= 0xE0 && u <= 0xFA);
    });
    if (plain)
        Require(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const auto& x, const auto& y) { return x.name < y.name; }),
                "the names come out in order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Convert(bytes);
    // Only the first 7495 bytes are written as the company's ADF.FIX.
    Scan(bytes.substr(0, 7495));
    Sort(bytes);
    return 0;
}
