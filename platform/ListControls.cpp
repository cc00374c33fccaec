#include "platform/ListControls.h"

#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/Path.h"

#include <fcntl.h>
#include <mntent.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

namespace dovrel {

namespace {

// File systems that hold no user files.
const std::set<std::string, std::less<>> kInternalTypes = {
    "autofs",     "binfmt_misc", "bpf",       "cgroup", "cgroup2", "configfs", "debugfs",
    "devpts",     "fusectl",     "hugetlbfs", "mqueue", "nsfs",    "proc",     "pstore",
    "rpc_pipefs", "securityfs",  "selinuxfs", "sysfs",  "tracefs", "efivarfs", "devtmpfs"};

// True for a mount the system keeps for itself: anything at or under /dev,
// /proc or /sys (device nodes, shared memory, cgroup folders), and the
// memory folders under /run (locks, per-user runtime folders). A disk
// mounted under /run/media is a real drive and stays.
bool SystemMount(std::string_view dir, std::string_view type) {
    auto under = [dir](std::string_view top) {
        return dir == top || (dir.starts_with(top) && dir[top.size()] == '/');
    };
    if (under("/dev") || under("/proc") || under("/sys"))
        return true;
    return under("/run") && (type == "tmpfs" || type == "ramfs");
}

// The mount points of an open mounts table, in code page 1255, "/" first.
std::vector<std::string> ReadMountPoints(FILE* table) {
    std::set<std::string> points;
    // getmntent_r undoes the table's escapes (space, tab, newline,
    // backslash); the reentrant form keeps two threads' scans apart.
    std::vector<char> line(16384);
    mntent entry{};
    while (table != nullptr &&
           getmntent_r(table, &entry, line.data(), static_cast<int>(line.size())) != nullptr) {
        if (kInternalTypes.count(entry.mnt_type) != 0 || SystemMount(entry.mnt_dir, entry.mnt_type))
            continue;
        std::string native = entry.mnt_dir;
        std::string text = FromUtf8(Utf8(native));
        // A mount point the core's code page cannot name could not be opened.
        if (native.starts_with('/') && ToUtf8(text).str() == native)
            points.insert(text);
    }
    points.erase("/");
    std::vector<std::string> result{"/"};
    result.insert(result.end(), points.begin(), points.end());
    return result;
}

} // namespace

DriveListBox::DriveListBox(std::string name, std::vector<std::string> drives)
    : ComboBox(std::move(name), ControlKind::DriveList) {
    for (std::string& drive : drives)
        AddItem(std::move(drive));
    if (ListCount() > 0)
        setListIndex(0);
}

void DriveListBox::setDrive(const std::string& drive) {
    for (int32_t i = 0; i < ListCount(); ++i)
        if (List(i) == drive)
            return setListIndex(i);
    throw Error("Drive not found: " + ToUtf8(drive).str());
}

void DirListBox::setPath(const std::string& path) {
    FileAccess every;
    const FileAccess& files = files_ != nullptr ? *files_ : every;
    if (path.empty() || !files.open(PathFromCp1255(path), O_PATH | O_DIRECTORY))
        throw Error("Path not found: " + ToUtf8(path).str());
    if (path == path_)
        return;
    path_ = path;
    changed();
}

std::vector<std::string> MountPoints(std::string_view mountsTable) {
    std::string text(mountsTable);
    FILE* table = text.empty() ? nullptr : fmemopen(text.data(), text.size(), "r");
    std::vector<std::string> points = ReadMountPoints(table);
    if (table != nullptr)
        fclose(table);
    return points;
}

std::vector<std::string> SystemMountPoints(const FileAccess& files) {
    if (files.restricted()) {
        std::vector<std::string> roots;
        for (const std::string& root : files.roots())
            if (ToUtf8(FromUtf8(Utf8(root))).str() == root)
                roots.push_back(FromUtf8(Utf8(root)));
        return roots;
    }
    FILE* table = setmntent("/proc/self/mounts", "r");
    std::vector<std::string> points = ReadMountPoints(table);
    if (table != nullptr)
        endmntent(table);
    return points;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    std::string native = home != nullptr ? home : "";
    if (native.empty()) {
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr)
            native = found->pw_dir;
    }
    return native.starts_with('/') ? PathText(Path(native)) : std::string();
}

} // namespace dovrel
