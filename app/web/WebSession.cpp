#include "app/web/WebSession.h"

#include "app/export/OpenFormatExport.h"
#include "app/export/OpenFormatReport.h"
#include "app/export/StoredZip.h"
#include "app/session/HostSession.h"
#include "app/session/StateJson.h"
#include "app/web/DesignJson.h"
#include "app/web/PageMessage.h"
#include "control/ModuleState.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/ReadStock.h"
#include "platform/Error.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/ListControls.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/TerminalText.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace dovrel {
namespace {

using nlohmann::json;

std::atomic<uint64_t> gNextId{1};

// Where the document shown lies, for the page's status line: its record, the
// records of its file, and whether it is whole; null when none is shown.
json ShownDocument(const Card& card) {
    const std::optional<Document>& document = card.document();
    // A step that found nothing is told as nothing shown, though the
    // document it left on screen is still there.
    if (!document || !card.found())
        return nullptr;
    std::error_code failed;
    auto size = std::filesystem::file_size(document->file.native(), failed);
    const char* ending = document->ending == Document::Ending::CutShort         ? "cutShort"
                         : document->ending == Document::Ending::RunsIntoHeader ? "runsIntoHeader"
                                                                                : "whole";
    return {{"record", document->record},
            {"records", failed ? 0 : size / kDocRecordLength},
            {"ending", ending}};
}

// Whether the folder holds the company file ADF.FIX (in any letter case),
// the mark of a company folder.
bool HoldsCompanyFile(const std::filesystem::path& folder) {
    std::error_code failed;
    for (std::filesystem::directory_iterator entry(folder, failed), end; !failed && entry != end;
         entry.increment(failed)) {
        std::string name = entry->path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "adf.fix")
            return true;
    }
    return false;
}

// A company folder inside a root: a folder, not a hidden one, with the
// company file.
bool IsCompanyFolder(const std::filesystem::directory_entry& entry) {
    std::error_code unreadable;
    return entry.is_directory(unreadable) && !entry.path().filename().string().starts_with('.') &&
           HoldsCompanyFile(entry.path());
}

// The companies a page may open on: a root that is a company itself, and the
// company folders directly inside a root. The page needs only to know
// whether there is one, so the search stops at two; no company file is read.
json CompaniesUnder(const std::vector<std::string>& roots) {
    json found = json::array();
    for (const std::string& root : roots) {
        if (found.size() < 2 && HoldsCompanyFile(root))
            found.push_back(ValidUtf8(root).str());
        std::error_code failed;
        for (std::filesystem::directory_iterator entry(root, failed), end;
             !failed && entry != end && found.size() < 2; entry.increment(failed))
            if (IsCompanyFolder(*entry))
                found.push_back(ValidUtf8(entry->path().string()).str());
    }
    return found;
}

// The document types by code, for the page to name the document and to tell
// an unknown type asked for in its address.
json DocumentTypes() {
    json types = json::object();
    for (const DocType& type : kDocTypes)
        types[std::to_string(type.code)] = std::string(type.hebrewTitle);
    return types;
}

// What the page needs beside the control's state: the entries of its
// drop-down lists, which the page cannot know from the design alone (the
// document types are read from the company), the reading order its View
// menu shows, and the company's name for the tab's title.
void AddPageState(const Card& card, json& state) {
    json lists = json::object();
    for (const Control* control : card.controls())
        if (control->kind() == ControlKind::ComboBox) {
            const auto& list = static_cast<const ComboBox&>(*control);
            json entries = json::array();
            for (int32_t i = 0; i < list.ListCount(); ++i)
                entries.push_back(StateJson::Text(list.List(i)));
            lists[list.name()] = std::move(entries);
        }
    state["lists"] = std::move(lists);
    state["ReadingOrder"] = card.ReadingOrder();
    state["shown"] = ShownDocument(card);
    state["companyTitle"] = StateJson::Text(card.companyName());
}

json PageState(const Card& card) {
    json state = StateJson::Build(card);
    AddPageState(card, state);
    return state;
}

} // namespace

WebSession::WebSession(Options options, std::unique_ptr<PageLink> link, PrintStore& prints)
    : options_(std::move(options)), link_(std::move(link)), prints_(prints), id_(gNextId++) {
    thread_ = std::thread([this] { run(); });
}

WebSession::~WebSession() {
    gone();
    if (thread_.joinable())
        thread_.join();
    prints_.dropOwner(id_);
}

void WebSession::deliver(std::string message) {
    {
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(message));
    }
    arrived_.notify_one();
}

void WebSession::gone() {
    {
        std::lock_guard lock(mutex_);
        gone_ = true;
    }
    arrived_.notify_one();
}

void WebSession::run() {
    try {
        // The page reaches files only beneath the server's folders.
        FileAccess files(options_.roots);
        files_ = &files;
        ModuleState state;
        HostSession::Setup setup;
        setup.messages = this;
        setup.forms = this;
        setup.elements = options_.elements;
        // The page reads in order unless the user saved otherwise, as the
        // desktop viewer does.
        setup.readingOrder = 1;
        setup.keepShown = 1;
        setup.frontEnd = true;
        setup.files = &files;
        auto settings =
            options_.settings ? options_.settings() : std::make_unique<MemorySettingsStore>();
        HostSession host(std::move(settings), state, setup);
        start(host);
        while (std::optional<PageMessage> message = next())
            dispatch(*message);
        progressWatch_.disconnect();
        readWatch_.disconnect();
    } catch (const std::exception& e) {
        progressWatch_.disconnect();
        readWatch_.disconnect();
        std::cerr << "dovrel serve: page " << id_ << " failed: " << TerminalText(ErrorText(e))
                  << std::endl;
    }
    host_ = nullptr;
    files_ = nullptr;
    ended_ = true;
    link_->close();
}

void WebSession::start(HostSession& host) {
    host_ = &host;
    // The printed pages stay in memory, in the print store.
    host.browser().takeText = true;
    static const json design = DesignJson::Build();
    static const json types = DocumentTypes();
    send({{"type", "hello"},
          {"design", design},
          {"types", types},
          {"companies", CompaniesUnder(options_.roots)},
          {"state", PageState(host.card())}});
    // The card lives as long as the session: requests that make cards are
    // not the page's to send.
    progressWatch_ = host.card().ProgressFill.changed.connect([this] { progress(); });
    readWatch_ = host.card().documentShown.connect([this] { documentRead_ = true; });
}

std::optional<PageMessage> WebSession::next() {
    for (;;) {
        std::string text;
        {
            std::unique_lock lock(mutex_);
            arrived_.wait(lock, [this] { return gone_ || !inbox_.empty(); });
            if (gone_)
                return std::nullopt;
            text = std::move(inbox_.front());
            inbox_.pop_front();
        }
        auto read = ReadPageMessage(text);
        if (auto* message = std::get_if<PageMessage>(&read))
            return std::move(*message);
        const auto& bad = std::get<BadPageMessage>(read);
        send({{"type", "reply"}, {"id", bad.id}, {"ok", false}, {"error", bad.error}});
    }
}

void WebSession::dispatch(const PageMessage& message) {
    if (message.kind == PageMessage::Kind::Request)
        request(message);
    else if (message.kind == PageMessage::Kind::OpenFormat)
        openFormat(message);
    // An answer or a close with nothing shown is late: the box is gone.
}

void WebSession::refuse(const PageMessage& message, const std::string& why) {
    send({{"type", "reply"}, {"id", message.id}, {"ok", false}, {"error", why}});
}

void WebSession::request(const PageMessage& message) {
    std::string shown = formsShown_.empty() ? "" : formsShown_.back();
    if (std::optional<std::string> why = PageRequestRefusal(message.request, shown))
        return refuse(message, *why);
    documentRead_ = false;
    json reply = host_->reply(message.request);
    if (reply.contains("state"))
        AddPageState(host_->card(), reply["state"]);
    // The page's status line tells which document the request showed.
    if (documentRead_)
        reply["read"] = true;
    sendPrints(reply);
    reply["type"] = "reply";
    reply["id"] = message.id;
    send(reply);
    sendClipboard();
}

namespace {

// A private folder under the temporary directory, removed with the object.
class WorkFolder {
public:
    WorkFolder() {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                "/dovrel-openformat-XXXXXX";
        if (::mkdtemp(path_.data()) == nullptr)
            throw Error("Cannot make a folder for the open format's files");
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

void WebSession::openFormat(const PageMessage& message) {
    // Answered once the work folder is gone.
    json answer = openFormatAnswer(message);
    answer["type"] = "openFormat";
    answer["id"] = message.id;
    send(answer);
}

json WebSession::openFormatAnswer(const PageMessage& message) {
    if (!formsShown_.empty())
        return json({{"ok", false}, {"error", "A form is shown"}});
    Path chosen = PathFromCp1255(host_->card().shared().CompDir);
    std::string company = RealPath(ResolvePath(chosen).native());
    if (chosen.empty() || !files_->reaches(chosen))
        return json({{"ok", false}, {"error", "No company of this server's folders is chosen"}});
    try {
        WorkFolder work;
        OpenFormatRequest asked{message.vatId, message.fromDate, message.toDate};
        OpenFormatOptions options =
            OptionsFor(asked, Path(company), Path(work.path()), options_.version);
        options.files = files_;
        OpenFormatSummary summary = OpenFormatExport(options).run();
        if (summary.folder.empty())
            return json({{"ok", false}, {"error", "The company has none of the document files"}});
        std::filesystem::path folder = summary.folder.native();
        std::string inside = std::filesystem::relative(folder, work.path()).generic_string();
        auto data = std::filesystem::file_size(folder / "BKMVDATA.zip");
        if (data > kArchiveLimit)
            return json({{"ok", false},
                         {"error", "The files are too large to download from the page (" +
                                       std::to_string(data >> 20) +
                                       " MiB); make them with dovrel open-format"}});
        const Moment& m = summary.made;
        std::string archive = StoredArchive(
            {{inside + "/INI.TXT",
              ReadWholeFile(Path((folder / "INI.TXT").string()), kArchiveLimit, "INI.TXT")},
             {inside + "/BKMVDATA.zip", ReadWholeFile(Path((folder / "BKMVDATA.zip").string()),
                                                      kArchiveLimit, "BKMVDATA.zip")}},
            {m.year, m.month, m.day, m.hour, m.minute});
        summary.folder = Path(inside); // what the user gets, not the server's folder
        std::string report = OpenFormatPage(summary, "Dovrel " + options_.version);
        return json({{"ok", true},
                     {"folder", inside},
                     {"skipped", summary.skippedCount},
                     {"download", "/download/" + prints_.add(id_, std::move(archive),
                                                             PrintStore::Kind::Archive)},
                     {"report", "/print/" + prints_.add(id_, std::move(report),
                                                        PrintStore::Kind::Utf8Page)}});
    } catch (const std::exception& e) {
        return json({{"ok", false}, {"error", ErrorText(e).str()}});
    }
}

void WebSession::sendPrints(json& reply) {
    std::vector<std::string>& pages = host_->browser().pages;
    for (std::string& page : pages) {
        std::string name = prints_.add(id_, std::move(page));
        send({{"type", "print"}, {"url", "/print/" + name}});
    }
    pages.clear();
    // Only the print button opens pages, and its pages come as text.
    reply.erase("opened");
}

void WebSession::sendClipboard() {
    std::string text = host_->clipboard().GetText();
    if (text == clipboard_)
        return;
    clipboard_ = text;
    send({{"type", "clipboard"}, {"text", StateJson::Text(text)}});
}

void WebSession::progress() {
    const Card& card = host_->card();
    auto now = std::chrono::steady_clock::now();
    int32_t fill = card.ProgressFill.Width();
    // The first and the last step always go: the bar starts and ends right.
    bool edge = fill == 0 || fill >= card.ProgressFrame.Width();
    if (!edge && now - lastProgress_ < std::chrono::milliseconds(kProgressEveryMs))
        return;
    // A bar set again to the width it has tells the page nothing.
    if (fill == lastFill_)
        return;
    lastProgress_ = now;
    lastFill_ = fill;
    send({{"type", "progress"}, {"frame", card.ProgressFrame.Width()}, {"fill", fill}});
}

void WebSession::send(const json& message) {
    link_->send(StateJson::Dump(message));
}

MsgAnswer WebSession::show(MsgIcon icon, MsgButtons buttons, const Utf8& title, const Utf8& text) {
    // The close button of an OK box is OK; a question's is No, the answer
    // that changes nothing.
    MsgAnswer closed = buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
    json shown = StateJson::Messages({{icon, buttons, title, text}})[0];
    shown["type"] = "message";
    send(shown);
    while (std::optional<PageMessage> message = next()) {
        if (message->kind == PageMessage::Kind::Answer) {
            if (buttons == MsgButtons::Ok)
                return MsgAnswer::Ok;
            if (message->answer != "ok")
                return message->answer == "yes" ? MsgAnswer::Yes : MsgAnswer::No;
        } else if (message->kind == PageMessage::Kind::Request) {
            refuse(*message, "A message box is shown");
        }
    }
    return closed;
}

void WebSession::ShowModal(Form& form) {
    form.Show();
    formsShown_.push_back(form.name());
    send({{"type", "form"}, {"name", form.name()}, {"state", PageState(host_->card())}});
    while (form.Visible()) {
        std::optional<PageMessage> message = next();
        if (!message) {
            form.QueryClose();
            break;
        }
        if (message->kind == PageMessage::Kind::Close)
            form.QueryClose();
        else
            dispatch(*message);
    }
    form.Hide();
    formsShown_.pop_back();
    send({{"type", "formClosed"}, {"name", form.name()}});
}

} // namespace dovrel
