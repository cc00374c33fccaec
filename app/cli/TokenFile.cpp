/*
 * Reads the bearer token for serve from a file and refuses a file that others could read or
 * change. CheckPrivate looks at the permission bits before any content is read. The content must
 * not be blank. The token is its first line with whitespace trimmed from both ends, 16 to kLongest
 * characters, using only letters, digits, '-', '_' and '.'.
 */
#include "app/cli/TokenFile.h"

#include "platform/Error.h"
#include "platform/SafeFile.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace dovrel {
namespace {

// Upper bound on the token's length, also quoted in the error message.
constexpr size_t kLongest = 1024;

bool Blank(const std::string& text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// stat follows a symbolic link, so the mode checked is that of the file it points to. Only a
// regular file is held to the rule; for example mode 0644 has 0044 in the 077 bits and is refused.
void CheckPrivate(const std::string& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        ThrowSystemError("Cannot read the token file", file, errno);
    if (S_ISREG(info.st_mode) && (info.st_mode & 077) != 0) {
        char mode[8];
        // Masking with 07777 drops the file-type bits and keeps setuid, setgid and sticky, so 0644
        // prints as "0644".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        throw Error("The token file " + file + " may be read or changed by others (mode " + mode +
                    "); make it yours alone: chmod 600 " + file);
    }
}

} // namespace

std::string ReadTokenFile(const std::string& file) {
    CheckPrivate(file);
    std::string bytes = ReadWholeFile(Path(file), 64 * 1024, "the token file");
    // A file of only whitespace gets the "empty" message here rather than the shorter-than-16 one.
    if (Blank(bytes))
        throw Error("The token file " + file + " is empty");
    // With no newline, find gives npos and the whole content is the line; a CRLF line keeps its
    // '\r' until the trim below.
    std::string token = bytes.substr(0, bytes.find('\n'));
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())))
        token.pop_back();
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.front())))
        token.erase(token.begin());
    // Lengths are counted after trimming, so spaces around the token never count toward the 16.
    if (token.size() < 16)
        throw Error("The token in " + file + " is shorter than 16 characters");
    if (token.size() > kLongest)
        throw Error("The token in " + file + " is longer than " + std::to_string(kLongest) +
                    " characters");
    // The cast to unsigned char keeps bytes of 0x80 and above from reaching isalnum as negative
    // values; an inner space fails here.
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            throw Error("The token may hold only letters, digits, '-', '_' and '.'");
    return token;
}

} // namespace dovrel
