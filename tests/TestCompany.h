#pragma once

// Test data: every test writes the company it needs with the sample-company
// writer into a private temporary directory that is removed afterwards.

#include "platform/Encoding.h"
#include "tools/SampleWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("dovrel-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// An environment variable set for the life of the object, then put back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A company directory written from a JSON description (tools/README.md).
class TestCompany {
public:
    explicit TestCompany(std::string_view descriptionJson) {
        sample::WriteCompany(descriptionJson, dir_.path());
    }
    const std::filesystem::path& path() const { return dir_.path(); }
    // The company path as the control holds it (code page 1255).
    std::string compPath() const { return FromUtf8(Utf8(dir_.str())); }
    std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }

private:
    TempDir dir_;
};

// UTF-8 literal to the core's code page 1255, and back.
inline std::string W(std::string_view utf8) {
    return FromUtf8(Utf8(utf8));
}
inline std::string U(std::string_view cp1255) {
    return ToUtf8(cp1255).str();
}
inline std::string U(const Utf8& text) {
    return text.str();
}

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of n records of length len whose record r is filled with byte r % 251,
// followed by `extra` bytes that make no whole record.
inline void WriteNumbered(const std::filesystem::path& path, int n, size_t len, size_t extra = 0) {
    std::ofstream out(path, std::ios::binary);
    for (int r = 1; r <= n; ++r)
        out << std::string(len, static_cast<char>(r % 251));
    out << std::string(extra, 'x');
}

// Pieces of a company description (tools/README.md).
inline nlohmann::json Line(const std::string& key, const std::string& description,
                           double price = 10, double quantity = 1) {
    return {{"key", key}, {"description", description}, {"price", price}, {"quantity", quantity}};
}

inline nlohmann::json Doc(int type, const std::string& reference, const std::string& customer,
                          std::vector<nlohmann::json> lines = {}) {
    return {{"type", type},      {"reference", reference}, {"customer", customer},
            {"account", "1001"}, {"date", "2024-03-15"},   {"lines", lines}};
}

inline nlohmann::json Filler(const std::string& file, int count) {
    return {{"file", file}, {"filler", count}};
}

// A copy of the demo company with 300 bytes of noise written over its second
// delivery note (record 16 of ISHP.FIX), which still start a header of type
// 20, whose line count of 250 runs over every document after it.
inline void CopyDemoWithNoise(const std::filesystem::path& to) {
    std::filesystem::copy(DOVREL_DEMO_DIR, to);
    std::fstream file(to / "ISHP.FIX", std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(300, '\0');
    file.seekg(15 * 170).read(bytes.data(), 2);
    ASSERT_EQ(bytes.substr(0, 2), std::string("\x01\x14", 2)) << "record 16 is a delivery note";
    std::mt19937 noise(24);
    for (char& byte : bytes)
        byte = static_cast<char>(noise() & 0xFF);
    bytes[0] = 1;
    bytes[1] = 20;
    bytes[158] = static_cast<char>(250);
    file.seekp(15 * 170).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.flush());
}

} // namespace dovrel::test
