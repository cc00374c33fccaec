#include "platform/FileAccess.h"

#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>

namespace dovrel {
namespace {

// The most links one open follows by hand, as the kernel's own bound.
constexpr int kMaxLinks = 40;

std::string RealExisting(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// What a path the folders do not hold gives: a missing file.
int Refused() {
    errno = ENOENT;
    return -1;
}

std::deque<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts = PathParts(path);
    return {parts.begin(), parts.end()};
}

// The part of path below root ("." for the root itself), when path lies
// under it as written; nothing otherwise.
std::optional<std::string> Below(const std::string& root, const std::string& path) {
    if (path == root)
        return ".";
    std::string prefix = root == "/" ? root : root + "/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    std::string rest = path.substr(prefix.size());
    return rest.empty() ? "." : rest;
}

// The target of the link open (O_PATH) at fd; empty when it cannot be read.
std::string LinkTarget(int fd) {
    std::string target(PATH_MAX, '\0');
    ssize_t got = ::readlinkat(fd, "", target.data(), target.size());
    if (got <= 0 || static_cast<size_t>(got) >= target.size())
        return {};
    target.resize(static_cast<size_t>(got));
    return target;
}

int OpenAt2(int dir, const std::string& path, int flags) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = static_cast<uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how));
#else
    errno = ENOSYS;
    return -1;
#endif
}

} // namespace

FileHandle::~FileHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileAccess::FileAccess(const std::vector<std::string>& roots) : restricted_(true) {
    for (const std::string& root : roots) {
        std::string real = RealExisting(root);
        if (real.empty())
            continue;
        int fd = ::open(real.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        roots_.push_back(real);
        rootFds_.push_back(fd);
    }
}

FileAccess::~FileAccess() {
    for (int fd : rootFds_)
        ::close(fd);
}

FileHandle FileAccess::open(const Path& path, int flags) const {
    std::string native = ResolvePath(path).native();
    // O_PATH takes no other flags but these (openat2 refuses the rest).
    int all = (flags & O_PATH) != 0 ? O_PATH | O_CLOEXEC | (flags & O_DIRECTORY)
                                    : O_RDONLY | O_CLOEXEC | O_NOCTTY | flags;
    if (!restricted_)
        return FileHandle(::open(native.c_str(), all));
    return FileHandle(openBeneath(native, all));
}

FileHandle FileAccess::openFolder(const Path& path) const {
    return open(path, O_DIRECTORY);
}

bool FileAccess::reaches(const Path& path) const {
    return !restricted_ || static_cast<bool>(open(path, O_PATH));
}

bool FileAccess::fileExists(const Path& path) const {
    FileHandle file = open(path, O_PATH);
    struct stat st {};
    return file && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<std::string>> FileAccess::Names(int folder) {
    std::vector<std::string> names;
    int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = own < 0 ? nullptr : ::fdopendir(own);
    if (stream == nullptr) {
        int err = errno;
        if (own >= 0)
            ::close(own);
        errno = err;
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(stream);
    return names;
}

namespace {

// Opens rel beneath the folder root by hand, one part at a time, none of them
// followed as a link by the kernel: a link's target is read from the link
// itself and walked in its place, an absolute one only when it lies in one of
// the folders. ".." goes back along the folders opened so far, never above
// the root.
class Walk {
public:
    Walk(const std::vector<std::string>& roots, const std::vector<int>& fds, int root)
        : roots_(roots), fds_(fds), root_(root) {}

    int open(const std::string& rel, int flags) {
        std::deque<std::string> parts = Parts(rel);
        int links = 0;
        while (!parts.empty()) {
            std::string part = std::move(parts.front());
            parts.pop_front();
            if (part == ".")
                continue;
            if (part == "..") {
                if (folders_.empty())
                    return Refused();
                folders_.pop_back();
                continue;
            }
            int here = folders_.empty() ? root_ : folders_.back().get();
            // O_PATH with O_NOFOLLOW would open a link itself.
            if (parts.empty() && (flags & O_PATH) == 0) {
                int fd = ::openat(here, part.c_str(), flags | O_NOFOLLOW);
                // A link at the end fails as ELOOP, or as ENOTDIR when a
                // folder is asked for; it is followed below.
                if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR))
                    return fd;
            }
            FileHandle step(::openat(here, part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (!step || ::fstat(step.get(), &st) != 0)
                return -1;
            if (S_ISLNK(st.st_mode)) {
                if (++links > kMaxLinks) {
                    errno = ELOOP;
                    return -1;
                }
                if (!follow(LinkTarget(step.get()), parts))
                    return Refused();
            } else if (parts.empty() && (flags & O_PATH) != 0) {
                if ((flags & O_DIRECTORY) != 0 && !S_ISDIR(st.st_mode)) {
                    errno = ENOTDIR;
                    return -1;
                }
                return step.release();
            } else if (S_ISDIR(st.st_mode)) {
                folders_.push_back(std::move(step));
            } else if (!parts.empty() || (flags & O_DIRECTORY) != 0) {
                errno = ENOTDIR;
                return -1;
            } else if (++links > kMaxLinks) {
                errno = ELOOP;
                return -1;
            } else {
                // Changed from a link to a file since the open above: once more.
                parts.push_back(part);
            }
        }
        return ::openat(folders_.empty() ? root_ : folders_.back().get(), ".", flags);
    }

private:
    // Puts the link's target before the parts still to walk; false when it
    // leads out of the folders.
    bool follow(const std::string& target, std::deque<std::string>& parts) {
        std::optional<std::string> rest;
        if (!target.starts_with('/'))
            rest = target;
        for (size_t i = 0; i < roots_.size() && !rest && target.starts_with('/'); ++i)
            if ((rest = Below(roots_[i], target))) {
                root_ = fds_[i];
                folders_.clear();
            }
        if (!rest || rest->empty())
            return false;
        std::deque<std::string> more = Parts(*rest);
        parts.insert(parts.begin(), more.begin(), more.end());
        return true;
    }

    const std::vector<std::string>& roots_;
    const std::vector<int>& fds_;
    int root_;
    std::vector<FileHandle> folders_;
};

} // namespace

int FileAccess::openBeneath(const std::string& path, int flags) const {
    std::string absolute = path;
    if (!absolute.starts_with('/')) {
        std::string here = RealExisting(".");
        absolute = here + "/" + path;
    }
    // The root is chosen by the path as written or, when it names a root by
    // another way (a link to it), by the path with links followed. Which one
    // it is only says where the open starts; the open itself never leaves it.
    std::optional<std::string> rel;
    int root = -1;
    for (int pass = 0; pass < 2 && !rel; ++pass) {
        std::string name = pass == 0 ? absolute : RealPath(absolute);
        for (size_t i = 0; i < roots_.size() && !rel; ++i)
            if ((rel = Below(roots_[i], name)))
                root = rootFds_[i];
    }
    if (!rel)
        return Refused();
    int fd = OpenAt2(root, *rel, flags);
    // EXDEV: the kernel met a step out of the root, or an absolute link,
    // which the walk follows when it stays inside the folders.
    if (fd >= 0 || (errno != ENOSYS && errno != EXDEV && errno != EPERM && errno != EAGAIN))
        return fd;
    return Walk(roots_, rootFds_, root).open(*rel, flags);
}

std::string RealPath(const std::string& native) {
    std::string path = native.empty() ? "." : native;
    std::string rest;
    // Walks up until a folder exists: a file still to be made inside a root
    // is judged by the root.
    for (;;) {
        std::string real = RealExisting(path);
        if (!real.empty())
            return rest.empty() ? real : (real == "/" ? "" : real) + "/" + rest;
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) {
            real = RealExisting(".");
            std::string joined = path + (rest.empty() ? "" : "/" + rest);
            return real + "/" + joined;
        }
        std::string name = path.substr(slash + 1);
        // ".." above a missing folder cannot be judged without it.
        if (name == "..")
            return "/nonexistent/outside-the-served-folders";
        if (!name.empty() && name != ".")
            rest = rest.empty() ? name : name + "/" + rest;
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

} // namespace dovrel
