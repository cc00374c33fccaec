#include "platform/FileSystem.h"

#include "platform/Ascii.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dovrel {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case, the
// first in sorted order when there are several; empty when there is none.
// Read with readdir: the directory may be large and this runs on every
// lookup of a name that is not there as written.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
    DIR* stream = ::opendir(dir.empty() ? "." : dir.c_str());
    if (stream == nullptr)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view entryName = entry->d_name;
        if (EqualsNoCase(entryName, name) && (best.empty() || entryName < best))
            best = entryName;
    }
    ::closedir(stream);
    return best;
}

// The components joined with '/' under the root or the working folder.
std::string Joined(bool absolute, const std::vector<std::string>& components) {
    std::string joined = absolute ? "/" : "";
    for (const std::string& component : components) {
        if (!joined.empty() && joined.back() != '/')
            joined += '/';
        joined += component;
    }
    return joined;
}

// The components joined, each that is not there as written taken in the
// letter case of an entry of its folder while every one before it exists.
std::string Matched(bool absolute, const std::vector<std::string>& components) {
    std::string resolved = absolute ? "/" : "";
    bool matching = true; // stays true while every component so far exists
    for (std::string component : components) {
        std::string parent = resolved;
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        if (matching && !Exists(resolved + component)) {
            std::string match = MatchInDirectory(parent, component);
            if (match.empty())
                matching = false;
            else
                component = match;
        }
        resolved += component;
    }
    return resolved;
}

} // namespace

std::vector<std::string> PathParts(const std::string& native) {
    std::vector<std::string> parts;
    for (size_t pos = 0; pos <= native.size();) {
        size_t slash = std::min(native.find('/', pos), native.size());
        if (slash > pos)
            parts.push_back(native.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return parts;
}

Path ResolvePath(const Path& path) {
    std::string native = path.native();
    std::replace(native.begin(), native.end(), '\\', '/');
    std::vector<std::string> components = PathParts(native);
    bool absolute = native.starts_with('/');
    // Nearly every path is there as written: one lstat for the whole of it,
    // which fails whenever one of the lstats of its parts would.
    std::string resolved = Joined(absolute, components);
    if (!Exists(resolved))
        resolved = Matched(absolute, components);
    return Path(resolved);
}

bool FileExists(const Path& path) {
    struct stat st;
    Path resolved = ResolvePath(path);
    return !resolved.empty() && ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace dovrel
