#pragma once

#include "app/web/PageLink.h"
#include "app/web/PageMessage.h"
#include "app/web/PrintStore.h"
#include "platform/Connection.h"
#include "platform/Form.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace dovrel {

class FileAccess;
class HostSession;

// One open page: its own control and module state on its own thread, as each
// page of the original had its own control. The page's messages run on that
// thread in the order they came. A message box or a side form the control
// shows blocks the thread until the page answers it; a page that goes away
// answers as the box's or the form's close button would, and ends the
// session.
//
// From the page: {"type": "request", "id": N, "request": [...]} (a host
// request), {"type": "answer", "answer": "ok" | "yes" | "no"} and
// {"type": "close"} (the shown form's close button) and {"type":
// "openFormat", "id": N, "vatId", "fromDate", "toDate"} (the open format's
// files of the company shown). To the page: "hello" (the design tables and
// the state; the document types, and up to two companies under the roots, so
// that a page opens on the only one), "reply" ("read": true when it showed a document or found
// none), "message", "form", "formClosed", "progress", "print",
// "clipboard" and "openFormat" (where to download the files and read the
// report, or why not).
class WebSession : public Messages, public FormPresenter {
public:
    struct Options {
        std::vector<std::string> roots;
        // The container's page elements ("SettingID", "AccountKey").
        nlohmann::json elements = nlohmann::json::object();
        std::function<std::unique_ptr<SettingsStore>()> settings;
        std::string version; // the program's
    };

    // The largest open format archive a page downloads; a larger company's
    // files are made with `dovrel open-format` on the server.
    static constexpr size_t kArchiveLimit = 256u << 20;

    WebSession(Options options, std::unique_ptr<PageLink> link, PrintStore& prints);
    // Tells the session its page is gone and waits for its thread.
    ~WebSession() override;
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    // A message from the page; runs on the session's thread later.
    void deliver(std::string message);
    // The page is gone: what is shown is closed, then the session ends.
    void gone();
    bool ended() const { return ended_; }
    uint64_t id() const { return id_; }

    MsgAnswer show(MsgIcon icon, MsgButtons buttons, const Utf8& title, const Utf8& text) override;
    void ShowModal(Form& form) override;

    // The fewest milliseconds between two progress messages.
    static constexpr int kProgressEveryMs = 34;

private:
    void run();
    void start(HostSession& host);
    // The page's next message, or nothing once the page is gone.
    std::optional<PageMessage> next();
    void dispatch(const PageMessage& message);
    void request(const PageMessage& message);
    void openFormat(const PageMessage& message);
    nlohmann::json openFormatAnswer(const PageMessage& message);
    void refuse(const PageMessage& message, const std::string& why);
    void sendPrints(nlohmann::json& reply);
    void sendClipboard();
    void progress();
    void send(const nlohmann::json& message);

    Options options_;
    std::unique_ptr<PageLink> link_;
    PrintStore& prints_;
    uint64_t id_;
    HostSession* host_ = nullptr;
    const FileAccess* files_ = nullptr; // while the session runs

    std::vector<std::string> formsShown_;
    std::string clipboard_;
    std::chrono::steady_clock::time_point lastProgress_{};
    int32_t lastFill_ = 0;
    Connection progressWatch_;
    // Set when the control shows a document, or shows that none was found.
    bool documentRead_ = false;
    Connection readWatch_;

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> inbox_;
    bool gone_ = false;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};

} // namespace dovrel
