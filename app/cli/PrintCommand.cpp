/*
 * Prints documents of one type as HTML pages or, with --pdf, as PDF files made by Chromium. run
 * checks the company folder and sets up Chromium, then takes one of two paths. For one document it
 * builds the Card control with in-memory services, applies the run's choices and lets ShowDoc and
 * WritePage make the page. For several documents written into a folder, it reads the saved
 * choices, lays the command's choices over them and walks the type's file with DocumentWalk,
 * writing each page with the page writers. Both paths write through writeOne, which writes PDF
 * pages as HTML first and queues them for Chromium until finish collects the results.
 */
#include "app/cli/PrintCommand.h"

#include "app/cli/ChromiumPdf.h"
#include "app/cli/CompanyDir.h"
#include "app/cli/ExitCode.h"
#include "control/Card.h"
#include "fixfiles/CompanyFile.h"
#include "fixfiles/DocTypes.h"
#include "fixfiles/ItemsFile.h"
#include "fixfiles/ReadStock.h"
#include "fixfiles/TextDecoding.h"
#include "pages/DocumentPage.h"
#include "pages/Html.h"
#include "pages/PageFile.h"
#include "pictures/PictureLookup.h"
#include "platform/Ascii.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/SafeFile.h"
#include "platform/TerminalText.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <thread>

namespace dovrel {

namespace fs = std::filesystem;

namespace {

// The page files of a run of several documents: unique names in a folder.
class PageNames {
public:
    PageNames(fs::path folder, std::string extension)
        : folder_(std::move(folder)), extension_(std::move(extension)) {}
    // Names repeat when references repeat, so a number is added: two type 1 documents with
    // reference A1 become 1-A1.htm and 1-A1-2.htm. used_ keeps every name given out during the
    // run.
    Path next(int type, const std::string& reference) {
        std::string base = PrintCommand::PageName(type, reference);
        std::string name = base + extension_;
        for (int n = 2; !used_.insert(name).second; ++n)
            name = base + "-" + std::to_string(n) + extension_;
        return Path((folder_ / name).string());
    }

private:
    fs::path folder_;
    std::string extension_;
    std::set<std::string> used_;
};

void ReportMessages(RecordedMessages& messages, std::ostream& err, bool& any) {
    // take empties the recording, so each message is reported only once. any is only ever set to
    // true, so the caller must start it false.
    for (const auto& message : messages.take()) {
        err << "dovrel: " << TerminalText(message.title) << ": " << TerminalText(message.text)
            << '\n';
        any = true;
    }
}

// The run's choice of a check box, when it makes one.
void Choose(CheckBox& box, const std::optional<bool>& on) {
    // An unset choice leaves the box as initialization set it.
    if (on)
        box.setValue(*on ? 1 : 0);
}

} // namespace

PrintCommand::PrintCommand(PrintOptions options, SettingsStore& settings, Browser& browser,
                           ModuleState& shared)
    : options_(std::move(options)), settings_(settings), browser_(browser), shared_(shared) {}

PrintCommand::~PrintCommand() = default;

CivilDate PrintCommand::ParseDay(const std::string& text) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    // The text must be exactly ten characters in the YYYY-MM-DD form. sscanf returns 3 only when
    // nothing follows the day, because %c would then be a fourth match. Years below 100 and
    // out-of-range months or days are refused here.
    if (text.size() != 10 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 || month < 1 ||
        month > 12 || day < 1 || day > 31 || year < 100)
        throw Error("Not a date (YYYY-MM-DD): " + text);
    namespace chr = std::chrono;
    // The calendar check catches days the first test passes, such as day 30 of month 2.
    if (!chr::year_month_day(chr::year(year), chr::month(static_cast<unsigned>(month)),
                             chr::day(static_cast<unsigned>(day)))
             .ok())
        throw Error("Not a day of the calendar: " + text);
    return {year, month, day};
}

std::string PrintCommand::PageName(int type, const std::string& reference) {
    std::string_view trimmed = Trim(reference);
    std::string name;
    for (size_t i = 0; i < trimmed.size(); ++i) {
        char c = trimmed[i];
        auto byte = static_cast<unsigned char>(c);
        // A C1 control is two bytes in UTF-8, C2 80 to C2 9F.
        bool c1 = byte == 0xC2 && i + 1 < trimmed.size() &&
                  static_cast<unsigned char>(trimmed[i + 1]) < 0xA0;
        i += c1 ? 1 : 0;
        // Control characters, DEL and the characters that path names refuse on common systems all
        // become '_'. With type 3, the reference " A/B " gives 3-A_B.
        bool refused = byte < 0x20 || byte == 0x7F || c1 ||
                       std::string_view("/\\*?:<>|\"").find(c) != std::string_view::npos;
        name += refused ? '_' : c;
    }
    // A leading dot would hide the file or make "." or "..", so it becomes '_'.
    if (!name.empty() && name[0] == '.')
        name[0] = '_';
    // An empty or all-space reference still gives a name, such as 3-document.
    return std::to_string(type) + "-" + (name.empty() ? "document" : name);
}

void PrintCommand::applyChoices(Card& card) const {
    // Only choices given on the command line are set, over the values the card's initialization
    // set.
    if (options_.lang)
        card.CmbDocLang.setListIndex(*options_.lang);
    Choose(card.ChkWithDrawing, options_.drawings);
    Choose(card.chkLineDisc, options_.lineDiscount);
    Choose(card.ChkShowDetails, options_.details);
    Choose(card.ChkShowTotalFC, options_.totalFc);
    Choose(card.ChkUseFName, options_.foreignNames);
    if (options_.rules)
        card.cmbRules.setListIndex(*options_.rules);
    if (options_.title)
        card.txtTitle.setText(FromUtf8(Utf8(*options_.title)));
    if (!options_.fromDate.empty())
        card.txtFromDate.setText(FromUtf8(Utf8(options_.fromDate)));
}

namespace {

// A list position the control's list would refuse is an error, as there.
int32_t ListPosition(int32_t index, int32_t entries, const char* list) {
    // -1 is allowed: it is the position of a list with nothing chosen.
    if (index < -1 || index >= entries)
        throw Error("Invalid list position " + std::to_string(index) + " for " + list);
    return index;
}

} // namespace

PrintCommand::Choices PrintCommand::SavedChoices(SettingsStore& settings,
                                                 const std::string& appName) {
    Choices c;
    // Kept when reading stops before the title is reached.
    c.title = FixedDocTypes()[0].hebrewTitle; // the start-up shows the first type's title
    auto text = [&](const char* key, const char* stored) {
        return settings.GetSetting(appName, "Params", key, stored);
    };
    auto check = [&](const char* key, const char* stored) {
        // A check box value may be 0, 1 or 2; any other value stops the reading.
        int32_t value = Variant(text(key, stored)).toInt32();
        if (value < 0 || value > 2)
            throw Error("Invalid check box value " + std::to_string(value));
        return value;
    };
    try {
        // The saved document type is checked but not kept: the run's type comes from the command
        // line.
        ListPosition(Variant(text("DocType", "1")).toInt32(), kFilledDocTypes, "cmbDocType");
        // An empty saved title makes runOptions use the type's own title.
        c.title = text("Title", "");
        c.drawings = check("WithDrawing", "0");
        c.lang = ListPosition(Variant(text("DocLang", "1")).toInt32(), 3, "CmbDocLang");
        c.useForeignNames = check("UseFname", "0");
        c.lineDiscount = check("LineDisc", "0");
        c.details = check("ShowDetails", "1");
        c.totalFc = check("ShowTotalFC", "0");
        c.rules = ListPosition(Variant(text("Rules", "0")).toInt32(), 4, "cmbRules");
        c.fromDate = text("FromDate", "01/01/1980");
    } catch (const std::exception&) {
        // As at the control's start-up: the choices after a refused one keep
        // their start-up values.
    }
    return c;
}

void PrintCommand::applyChoices(Choices& choices) const {
    auto choose = [](int32_t& value, const std::optional<bool>& on) {
        if (on)
            value = *on ? 1 : 0;
    };
    // The given language and rules are checked against the list sizes, 3 and 4, as the card's
    // lists would check them.
    if (options_.lang)
        choices.lang = ListPosition(*options_.lang, 3, "CmbDocLang");
    choose(choices.drawings, options_.drawings);
    choose(choices.lineDiscount, options_.lineDiscount);
    choose(choices.details, options_.details);
    choose(choices.totalFc, options_.totalFc);
    choose(choices.useForeignNames, options_.foreignNames);
    if (options_.rules)
        choices.rules = ListPosition(*options_.rules, 4, "cmbRules");
    if (options_.title)
        choices.title = FromUtf8(Utf8(*options_.title));
    if (!options_.fromDate.empty())
        choices.fromDate = FromUtf8(Utf8(options_.fromDate));
}

int PrintCommand::run(std::ostream& out, std::ostream& err) {
    // The count is checked again here, since the options need not come from the command line.
    if (options_.count < 1)
        throw Error("The count must be 1 or more");
    compPath_ = PathText(Path(options_.compDir));
    CheckCompanyDir(Path(options_.compDir));
    if (options_.pdf) {
        std::optional<std::string> chromium = ChromiumPdf::Find();
        if (!chromium)
            throw Error("PDF files are made with Chromium, which is not installed (the Debian "
                        "package chromium); nothing was written");
        // hardware_concurrency may report 0, so at least one Chromium worker is asked for.
        pdf_ = std::make_unique<ChromiumPdf>(*chromium,
                                             std::max(1u, std::thread::hardware_concurrency()));
    }

    bool several = options_.intoFolder();
    std::error_code ec;
    if (several && options_.out.empty())
        throw Error("Several pages need --out with a folder to write them in");
    // Only the last folder of the path is made; a missing parent makes create_directory fail with
    // the reason shown.
    if (several && !fs::is_directory(options_.out, ec) && !fs::create_directory(options_.out, ec))
        throw Error("Cannot make the folder " + Path(options_.out).shown().str() + ": " +
                    ec.message());
    if (several) {
        Choices choices = SavedChoices(settings_, shared_.AppName);
        applyChoices(choices);
        // A saved language of -1 means no language was chosen, and a page cannot be written
        // without one.
        if (choices.lang < 0 || choices.lang > 2)
            throw Error("No page language is chosen; give one with --lang");
        return printRun(choices, out, err);
    }
    // The card gets in-memory presenters, clipboard and clock; a given --today fixes the clock.
    ClosingFormPresenter forms;
    MemoryClipboard clipboard;
    SettableClock clock;
    if (options_.today)
        clock.fix(*options_.today);
    FileAccess files;
    CardServices services{messages_, settings_, forms, clipboard, browser_, clock, files};
    Card card(services, shared_);
    // Initialization comes before applyChoices so the command's choices overlay what it set.
    card.UserControl_InitProperties(nullptr);
    applyChoices(card);
    if (card.CmbDocLang.ListIndex() < 0 || card.CmbDocLang.ListIndex() > 2)
        throw Error("No page language is chosen; give one with --lang");
    int code = printOne(card, out, err);
    bool any = false;
    // Messages left over from writing are reported after the page is made.
    ReportMessages(messages_, err, any);
    return code;
}

// Writes a page at path, as HTML or, with --pdf, queued for Chromium.
bool PrintCommand::writeOne(const std::function<bool(const Path&)>& write, const Path& path) {
    // Without --pdf the page is written straight to path.
    if (!pdf_)
        return write(path);
    Path page = pdf_->pagePath();
    if (!write(page))
        return false;
    // The HTML page goes to a path of pdf_'s choosing and is queued for Chromium to convert into
    // path; the PDF exists only after finish.
    pdf_->print(page, path);
    return true;
}

int PrintCommand::printOne(Card& card, std::ostream& out, std::ostream& err) {
    int16_t type = options_.type;
    int32_t start = options_.start;
    // ShowDoc finds the first document of the type from the start record; any message it records
    // counts as a failure.
    card.ShowDoc(compPath_, type, start);
    bool failed = false;
    ReportMessages(messages_, err, failed);
    if (failed)
        return kExitFailed;
    // A PubPrevLocation of 0 means no document was found.
    if (card.PubPrevLocation == 0) {
        err << "dovrel: no document of type " << options_.type << " at or after record "
            << options_.start << '\n';
        return kExitNotFound;
    }
    Path path(options_.out);
    if (options_.out.empty()) {
        // Without --out the default print file is used, with the .pdf extension under --pdf.
        path = PrintFilePath();
        if (options_.pdf)
            path = Path(fs::path(path.native()).replace_extension(".pdf").string());
    }
    writeOne([&card](const Path& page) { return card.WritePage(page); }, path);
    if (pdf_) {
        // Waits for the one queued PDF; any failure reported makes the run fail.
        ChromiumPdf::Outcome made = pdf_->finish();
        for (const std::string& failure : made.failures)
            err << "dovrel: " << TerminalText(Utf8(failure)) << '\n';
        if (!made.failures.empty())
            return kExitFailed;
    }
    out << TerminalText(path.shown()) << '\n';
    // open is already false when --no-open was given.
    if (options_.open)
        browser_.Open(path);
    return kExitDone;
}

void PrintCommand::showProgress(int64_t position, int64_t records, int32_t written) const {
    if (progress_ == nullptr)
        return;
    // The percentage is capped at 100, and a file of no records shows 100: position 50 of 200
    // records gives 25%.
    int64_t percent = records > 0 ? std::min<int64_t>(100, position * 100 / records) : 100;
    *progress_ << "\rprint: " << percent << "%, " << written << (written == 1 ? " page" : " pages")
               << std::flush;
}

// The page settings as the picture settings form keeps them, and the
// control's choices for every page of a run.
PageOptions PrintCommand::runOptions(const Choices& choices, const DocTypeRow& type) const {
    PageOptions page;
    page.settings = PageSettings::load(settings_, shared_.AppName);
    page.title = choices.title;
    // With no title, lang 1 takes the English title and the other languages the Hebrew one.
    if (page.title.empty())
        page.title = choices.lang == 1 ? type.englishTitle : type.hebrewTitle;
    page.rules = RulesFor(choices.rules);
    page.drawings = choices.drawings == 1;
    page.lineDiscount = choices.lineDiscount == 1;
    page.details = choices.details == 1;
    page.showTotalFC = choices.totalFc == 1;
    // Language 2 is the Hebrew page without amounts.
    page.mode = choices.lang == 2 ? kPageWithoutAmounts : kPricedPage;
    page.useForeignNames = choices.useForeignNames == 1;
    return page;
}

// The documents from the start record on, found by the reader's walk over
// the type's file, each written by the page writers as the print button
// writes it; one that cannot be read or printed is named and passed over,
// and the run goes on.
int PrintCommand::printRun(const Choices& choices, std::ostream& out, std::ostream& err) {
    const DocTypeTable& types = FixedDocTypes();
    const DocFileTable& files = FixedDocFiles();
    const DocTypeRow& type = types[static_cast<size_t>(DocTypeIndex(types, options_.type))];
    Path compDir = PathFromCp1255(compPath_);
    Path file = compDir.plus(files[static_cast<size_t>(type.fileNumber)]);
    // A type with no document file, or a file not found, ends the run with the card's fixed Hebrew
    // title and message.
    if (type.fileNumber < 1 || !FileExists(file)) {
        err << "dovrel: " << TerminalText(Utf8("שגיאה")) << ": "
            << TerminalText(Utf8("קבצי מסמכים לא נמצאו")) << '\n';
        return kExitFailed;
    }
    std::optional<Date> from;
    // A from-date shorter than six characters means no date limit.
    if (choices.fromDate.size() >= 6)
        from = TextToDate(choices.fromDate);
    ReadAdf(compDir, shared_.Company);
    PageOptions page = runOptions(choices, type);
    page.company = shared_.Company;
    // The items file is read only when drawings or foreign names need it.
    bool items = page.drawings || page.useForeignNames;
    std::string database = JoinFolder(page.settings.dbPath, "Dovrel.def");
    CivilDate today = options_.today ? *options_.today : SystemClock().Today();
    DocumentWalk::Types wanted;
    // The walk is asked for this one type's code only.
    wanted.set(static_cast<size_t>(type.code));
    DocumentWalk walk(ResolvePath(file), wanted, shared_.Company, from, std::nullopt,
                      options_.start);
    PageNames names(options_.out, options_.pdf ? ".pdf" : ".htm");
    int32_t written = 0, skipped = 0;
    for (DocumentWalk::Step step = walk.next(); step.kind != DocumentWalk::Step::Kind::End;
         step = walk.next()) {
        // A step's own error, such as a record that cannot be read, counts the step as passed over
        // even when it is not a document.
        std::string failure = step.error;
        if (step.kind == DocumentWalk::Step::Kind::Document) {
            // The name is taken before writing, so a document that fails still uses up its name.
            Path path = names.next(type.code, ToUtf8(step.document->reference.reading).str());
            try {
                // The items and their pictures are looked up for each document,
                // as the print button does.
                page.items = DocumentItems(*step.document);
                if (items)
                    ReadITM(compDir, page.items, {});
                FillPictures(database, page.items, shared_.Pictures);
                writeOne(
                    [&](const Path& at) {
                        PageFile made(at);
                        if (choices.lang == 1)
                            WriteEnglishPage(made, *step.document, page, today);
                        else
                            WriteHebrewPage(made, *step.document, page, today);
                        // The page is committed only after the whole page has been written.
                        made.commit();
                        return true;
                    },
                    path);
                // With --pdf the paths are printed only after finish, since the files do not exist
                // yet.
                if (!pdf_)
                    out << TerminalText(path.shown()) << '\n' << std::flush;
                ++written;
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        if (!failure.empty()) {
            ++skipped;
            std::string name = files[static_cast<size_t>(type.fileNumber)].substr(1) + " record " +
                               std::to_string(step.record) + ", reference " +
                               (step.reference.empty() ? "(none)" : step.reference);
            // Under progress, the carriage return starts the message at the beginning of the
            // progress line.
            err << (progress_ ? "\r" : "") << "dovrel: passed over the document at "
                << TerminalText(Utf8(name)) << ": " << TerminalText(Utf8(failure)) << '\n';
        }
        showProgress(walk.position(), walk.records(), written);
        // Pages written count toward --count as soon as they are queued, before a PDF is made;
        // --all ignores the count.
        if (!options_.all && written == options_.count)
            break;
    }
    if (pdf_) {
        ChromiumPdf::Outcome made = pdf_->finish();
        for (const Path& path : made.made)
            out << TerminalText(path.shown()) << '\n';
        for (const std::string& failure : made.failures)
            err << "dovrel: " << TerminalText(Utf8(failure)) << '\n';
        // PDFs that Chromium failed to make move from written to passed over.
        skipped += static_cast<int32_t>(made.failures.size());
        written -= static_cast<int32_t>(made.failures.size());
    }
    if (progress_)
        *progress_ << "\r" << std::string(30, ' ') << '\r' << std::flush;
    // Nothing written and nothing passed over means the walk found no document at all.
    if (written == 0 && skipped == 0) {
        err << "dovrel: no document of type " << options_.type << " at or after record "
            << options_.start << '\n';
        return kExitNotFound;
    }
    err << "dovrel: " << written << (written == 1 ? " page" : " pages") << " written";
    if (skipped > 0)
        err << ", " << skipped << (skipped == 1 ? " document" : " documents") << " passed over";
    err << '\n';
    // Three written and one passed over give kExitSkipped; all passed over give kExitFailed; none
    // passed over give kExitDone.
    return skipped > 0 ? (written > 0 ? kExitSkipped : kExitFailed) : kExitDone;
}

} // namespace dovrel
