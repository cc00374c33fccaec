#pragma once

#include "platform/Path.h"

#include <string>
#include <vector>

namespace dovrel {

// Opens a page file for the user to read and print. The control does not
// wait for the browser and does not track its window.
class Browser {
public:
    virtual ~Browser() = default;
    virtual void Open(const Path& path) = 0;
    // A browser that shows a page from its text, so that the page is never
    // written to a file (the served page keeps its prints in memory).
    virtual bool TakesText() const { return false; }
    virtual void OpenText(const std::string& page) { (void)page; }
};

// The user's own browser, through xdg-open started directly (no shell); the
// program is not waited for.
class XdgOpenBrowser : public Browser {
public:
    void Open(const Path& path) override;
};

// Keeps the paths it was asked to open: for tests and the automation host.
class RecordingBrowser : public Browser {
public:
    void Open(const Path& path) override { opened.push_back(path.native()); }
    bool TakesText() const override { return takeText; }
    void OpenText(const std::string& page) override { pages.push_back(page); }
    // The native bytes of each path.
    std::vector<std::string> opened;
    // When set, the pages come as text, each kept here.
    bool takeText = false;
    std::vector<std::string> pages;
};

} // namespace dovrel
