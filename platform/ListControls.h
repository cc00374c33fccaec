#pragma once

#include "platform/Controls.h"
#include "platform/FileAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// A list shown open, one entry per line, which can be switched off while it
// is being refilled.
class ListBox : public ComboBox {
public:
    explicit ListBox(std::string name) : ComboBox(std::move(name), ControlKind::ListBox) {}

    bool Enabled() const { return enabled_; }
    // A list switched on or off tells its watchers, as a refill does.
    void setEnabled(bool enabled) {
        if (enabled_ == enabled)
            return;
        enabled_ = enabled;
        changed();
    }

private:
    bool enabled_ = true;
};

// A drop-down of the mounted file systems: its entries are their mount
// points, "/" first, and the selected one is the drive. It starts on the
// first entry.
class DriveListBox : public ComboBox {
public:
    DriveListBox(std::string name, std::vector<std::string> drives);

    std::string Drive() const { return Text(); }
    // Selects the entry equal to drive; a drive that is not in the list is
    // refused with an error and the selection stays.
    void setDrive(const std::string& drive);
};

// A directory tree that shows one directory, its path. Only an existing
// directory can be shown, one the tree's file access reaches (every one
// until the tree is given one); any other path is refused with an error.
class DirListBox : public Control {
public:
    explicit DirListBox(std::string name, std::string path = "/")
        : Control(std::move(name), ControlKind::DirList), path_(std::move(path)) {}

    const std::string& Path() const { return path_; }
    void setPath(const std::string& path);
    // The access folders are opened through; it must outlive the tree.
    void setFiles(const FileAccess& files) { files_ = &files; }

    Signal<> changed;

private:
    std::string path_;
    const FileAccess* files_ = nullptr;
};

// The mount points listed in the text of a mounts table (the format of
// /proc/self/mounts), in code page 1255: "/" first, then the others in
// sorted order, once each. Kernel-internal file systems (proc, sysfs,
// cgroups and the like) are left out, and so is every mount under /dev,
// /proc and /sys and the memory folders under /run: they hold no companies,
// and some of them block a reader.
std::vector<std::string> MountPoints(std::string_view mountsTable);
// The mount points of this system; just "/" when the table cannot be read.
// An access held to some folders gives those folders instead.
std::vector<std::string> SystemMountPoints(const FileAccess& files = FileAccess());

// The user's home folder as the control's text (see PathText); empty when
// the system names none.
std::string HomeFolder();

} // namespace dovrel
