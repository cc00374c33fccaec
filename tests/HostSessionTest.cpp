/*
 * These tests drive HostSession the way a page does: each request is a JSON array naming a command
 * and its arguments, and each reply is a JSON object with "ok" plus, as the case requires,
 * "error", "messages", "state", "result" or "opened". The session works on the card it currently
 * serves: "new" and "new2" make controls that share one ModuleState, and "use" picks which one
 * later requests reach. "modal" queues actions that run when a form is shown, and "answers" queues
 * message-box replies. A few checks call CardMembers and StateJson directly, and the CLI test runs
 * the host twice against one settings store.
 */
#include "app/session/HostSession.h"

#include "RunCli.h"
#include "TestCompany.h"
#include "app/session/CardMembers.h"
#include "app/session/StateJson.h"
#include "platform/Encoding.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace dovrel {
namespace {

using nlohmann::json;
using test::RunCli;
using test::TestCompany;

// One account, one item and one type-20 document with two lines. The second line names a key,
// B200, that has no item, and has its own currency and a discount. The Hebrew texts exercise the
// UTF-8 to code page conversion.
const char* const kCompany = R"({
  "company": {"title": "דמו מחשבים", "currencies": ["יורו"]},
  "accounts": [{"key": "1001", "phone": "03-1234567", "district": "מרכז", "details": "לקוח קבוע"}],
  "items": [{"key": "A100", "category": "07", "foreignName": "Screen"}],
  "documents": [{"type": 20, "customer": "משה כהן", "vatPercent": 17, "lines": [
       {"key": "A100", "description": "מסך", "details": "שחור", "price": 100, "quantity": 2},
       {"key": "B200", "description": "מקלדת", "currency": 10, "price": 10.5,
        "quantity": 1.5, "discount": 12.5}]}]})";

// Each test gets its own ModuleState and a session bound to it. shared must be declared before
// session, because members are built in declaration order and session is given shared at
// construction.
class HostSessionTest : public ::testing::Test {
protected:
    // Sends the request as compact JSON text through handle and parses the text it returns.
    json ask(const json& request) { return json::parse(session.handle(request.dump())); }
    // The request fails with an error that holds these words.
    void fails(const json& request, const std::string& words) {
        json reply = ask(request);
        EXPECT_EQ(reply["ok"], false) << request;
        // value() gives "" when the reply has no error, so the find fails and the test reports it.
        // Words of "" match any error and only check that the request failed.
        EXPECT_NE(reply.value("error", "").find(words), std::string::npos) << reply;
    }

    ModuleState shared;
    HostSession session{shared};
};

TEST_F(HostSessionTest, BadRequestsFailAndTheSessionGoesOn) {
    // The NUL entry is built with an explicit length of 31 so the embedded '\0' survives; a plain
    // literal would stop at it.
    const std::pair<std::string, const char*> bad[] = {
        {"not json", "Bad JSON"},
        {" \r", "Bad JSON"},
        {"", "Bad JSON"},
        {std::string("[\"state\"]\0[\"click\", \"NextButt\"]", 31), "NUL"},
        {"[\"state\"] [\"state\"]", "Bad JSON"},
        {R"({"command": "state"})", "JSON array"},
        {R"(["Explode"])", "Unknown command: Explode"},
        {R"(["state", 1])", "takes 0 arguments, got 1"},
        {R"(["FindAccount"])", "takes 1 argument, got 0"},
        {R"(["ReadStock", "/tmp", "13", "", "", "Next", ""])", "argument 2"},
        {R"(["ReadStock", "/tmp", 13, "", [1], "Next", ""])", "argument 4"},
        {R"(["ReadStock", 5, 13, "", "", "Next", ""])", "must be a string"},
        {R"(["set", "NoSuchBox", 1])", "Unknown member or control: NoSuchBox"},
        {R"(["set", "DocLines", 1])", "cannot be set"},
        {R"(["set", "PubACTLocation", 1.5])", "whole number"},
        {R"(["set", "PubACTLocation", 3000000000])", "whole number"}};
    // Every line gets one line, blank or not.
    std::string input;
    for (const auto& [line, words] : bad)
        input += line + "\n";
    // A valid request after all the bad lines shows the session kept serving.
    std::istringstream in(input + "[\"state\"]\n");
    std::ostringstream out;
    // serve returns 0 when its input ends.
    EXPECT_EQ(session.serve(in, out), 0);
    std::istringstream answers(out.str());
    std::string answer;
    // Replies come back one per input line, in order, and no failed reply carries a state.
    for (const auto& [line, words] : bad) {
        ASSERT_TRUE(std::getline(answers, answer)) << line;
        json reply = json::parse(answer);
        EXPECT_EQ(reply["ok"], false) << line;
        EXPECT_NE(reply.value("error", "").find(words), std::string::npos) << line << reply;
        EXPECT_FALSE(reply.contains("state")) << line;
    }
    ASSERT_TRUE(std::getline(answers, answer));
    json reply = json::parse(answer);
    // The final reply is ok, with no messages, PubACTLocation at its starting value of 2, and no
    // "result" key for a plain state request.
    EXPECT_EQ(json({reply["ok"], reply["messages"], reply["state"]["PubACTLocation"],
                    reply.contains("result")}),
              json({true, json::array(), 2, false}));
    // Nothing is written beyond one reply per request.
    EXPECT_FALSE(std::getline(answers, answer));
}

TEST_F(HostSessionTest, SetAndGetRoundTripEachKind) {
    // A whole-number member round-trips through set and get, negative values included.
    ask({"set", "PubPrevLocation", -3});
    EXPECT_EQ(ask({"get", "PubPrevLocation"})["value"], -3);
    // PubSearchValue is a Variant, so null, a number, a text and a boolean each keep their kind
    // through set, the state and get.
    for (json value : {json(nullptr), json(3.5), json("כהן"), json(true)}) {
        EXPECT_EQ(ask({"set", "PubSearchValue", value})["state"]["PubSearchValue"], value);
        EXPECT_EQ(ask({"get", "PubSearchValue"})["value"], value);
    }
    // The card itself holds the last value set, true.
    EXPECT_EQ(session.card().PubSearchValue, Variant(true));
    // Texts come in as UTF-8 and are held in code page 1255.
    EXPECT_EQ(ask({"set", "txtItemKey", "מק\"ט 7"})["state"]["controls"]["txtItemKey"], "מק\"ט 7");
    EXPECT_EQ(session.card().txtItemKey.Text(), test::W("מק\"ט 7"));
}

// Every byte of the code page is its own character in the JSON, control
// characters included, and comes back as the same byte.
TEST_F(HostSessionTest, TextCrossesTheJsonWithoutLoss) {
    // Before any company is read, the title comes back as 60 NUL characters, which shows NUL
    // passes through the JSON.
    EXPECT_EQ(ask({"call", "CompanyTitle"})["result"], std::string(60, '\0'));
    std::string bytes;
    // Byte 0 is left out; bytes 1 to 255 are mapped through the code page into one UTF-8 text.
    for (int b = 1; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    std::string text = ToUtf8(bytes).str();
    ask({"set", "PubSearchValue", text});
    json back = ask({"get", "PubSearchValue"})["value"];
    EXPECT_EQ(back, text);
    // Converting the returned text back gives exactly the original bytes.
    EXPECT_EQ(FromUtf8(Utf8(back.get<std::string>())), bytes);
    // "\xEF\xBF\xBD" is the UTF-8 form of U+FFFD. Its absence shows no byte was replaced as
    // unmappable.
    EXPECT_EQ(back.get<std::string>().find("\xEF\xBF\xBD"), std::string::npos) << "no U+FFFD";

    // A company folder whose name the code page cannot hold opens as it is named.
    test::TestCompany company(kCompany);
    test::TempDir temp;
    std::filesystem::path folder = temp.path() / "Документы";
    std::filesystem::copy(company.path(), folder);
    // ShowDoc with type 20 reads the copied company from the Cyrillic-named folder and returns 0.
    EXPECT_EQ(ask({"call", "ShowDoc", folder.string(), 20, 2})["result"], 0);
    EXPECT_EQ(ask({"get", "txtCustomerName"})["value"], "משה כהן");
    // The path box shows the folder as PathText renders it, converted to UTF-8.
    EXPECT_EQ(ask({"get", "txtCompPath"})["value"], ToUtf8(PathText(Path(folder.string()))).str());
    // Typed into the box, as a page does, it opens the same folder.
    ask({"set", "txtCompPath", "/nowhere"});
    ask({"set", "txtCompPath", folder.string()});
    ask({"set", "txtCustomerName", ""});
    ask({"click", "FirstButt"});
    EXPECT_EQ(ask({"get", "txtCustomerName"})["value"], "משה כהן");
}

TEST(CardMembersTest, ListsAndCheckBoxesTakeWholeNumbersInTheirRange) {
    ComboBox list("cmbTest");
    list.AddItem("a");
    list.AddItem("b");
    // With two items, -1 is accepted and read back, 2 is past the last item, and the text "1" is
    // refused although it is a number.
    CardMembers::SetControl(list, -1);
    EXPECT_THROW(CardMembers::SetControl(list, 2), Error);
    EXPECT_THROW(CardMembers::SetControl(list, "1"), Error);
    EXPECT_EQ(StateJson::ControlValue(list), -1);
    CheckBox check("chkTest");
    // A check box takes values up to 2. A boolean is refused like any value that is not a whole
    // number.
    CardMembers::SetControl(check, 2);
    EXPECT_THROW(CardMembers::SetControl(check, 3), Error);
    EXPECT_THROW(CardMembers::SetControl(check, true), Error);
    EXPECT_EQ(StateJson::ControlValue(check), 2);
}

TEST_F(HostSessionTest, ReadsAnswerResultControlsGridDocumentAndAccounts) {
    TestCompany company(kCompany);
    std::string path = company.path().string();
    // ReadAdf answers true for a folder that holds a company.
    EXPECT_EQ(ask({"ReadAdf", path})["result"], true);
    // Row 13 is the type-20 row. The empty arguments and "First" ask for the first document with
    // no search.
    json reply = ask({"ReadStock", path, 13, "", "", "First", ""});
    ASSERT_EQ(reply["ok"], true) << reply;
    // Filler record 1, header 2, continuation 3, lines 4 and 5.
    EXPECT_EQ(reply["result"], 5);
    EXPECT_EQ(reply["messages"], json::array());
    // The state's every field is compared byte for byte by ShowGoldenTest.
    EXPECT_EQ(reply["state"]["grid"][2][6], "יורו"); // the company file read first

    // Reading the items fills the foreign name of A100 into the first line of the document already
    // shown.
    json items = ask({"ReadITM", path});
    EXPECT_EQ(items["result"], true);
    EXPECT_EQ(items["state"]["doc"]["lines"][0]["foreignName"], "Screen");

    json accounts = ask({"ReadACT", path})["state"]["accounts"];
    // The account file has one record, and after ReadACT it counts as loaded.
    EXPECT_EQ(json({accounts["count"], accounts["loaded"]}), json({1, true}));
    EXPECT_EQ(ask({"FindAccount", "1001"})["result"], json::parse(R"({"Key": "1001",
        "Phone": "03-1234567", "Details": "לקוח קבוע", "District": "מרכז"})"));
    // An unknown key returns an empty key with the text ריק in every other field.
    EXPECT_EQ(ask({"FindAccount", "9999"})["result"],
              json({{"Key", ""}, {"Phone", "ריק"}, {"Details", "ריק"}, {"District", "ריק"}}));
    // Currency 10 yields two names; this company lists a single currency, so both are that one.
    EXPECT_EQ(ask({"CurrencyNames", 10})["result"], json({"יורו", "יורו"}));
    // A missing folder makes ReadAdf answer false, but makes ReadACT fail with an error that names
    // its file.
    EXPECT_EQ(ask({"ReadAdf", path + "/nothing-here"})["result"], false);
    fails({"ReadACT", path + "/nothing-here"}, "ACT.fix");
}

// A company without document files: ReadStock returns 0 and shows one critical box. The customer
// name typed before stays as it was.
TEST_F(HostSessionTest, MissingDocumentFileAnswersTheMessageBoxOnce) {
    TestCompany company(R"({"company": {"title": "x"}})");
    ask({"set", "txtCustomerName", "קודם"});
    json reply = ask({"ReadStock", company.path().string(), 13, "", "", "First", ""});
    ASSERT_EQ(reply["ok"], true) << reply;
    EXPECT_EQ(reply["result"], 0);
    EXPECT_EQ(reply["messages"], json::parse(R"([{"icon": "critical", "title": "שגיאה",
        "text": "קבצי מסמכים לא נמצאו", "buttons": "ok"}])"));
    EXPECT_EQ(reply["state"]["controls"]["txtCustomerName"], "קודם");
    // Messages are given once: the next reply's list is empty.
    EXPECT_EQ(ask({"state"})["messages"], json::array());
}

TEST_F(HostSessionTest, NumbersThatAreNotFiniteAreWrittenAsNull) {
    // A document is built by hand with NaN and infinite totals and one line with a negative
    // infinite price.
    Document damaged;
    damaged.totals.foreign = std::numeric_limits<double>::quiet_NaN();
    damaged.totals.beforeDiscount = std::numeric_limits<double>::infinity();
    Document::Line& line = damaged.lines.emplace_back();
    line.lineNumber = 7;
    line.itemKey.logical = "K7";
    line.price = -std::numeric_limits<double>::infinity();
    line.quantity = 2;
    session.card().PubSearchValue = Variant(std::nan(""));
    json state = ask({"state"})["state"];
    // StateJson::Document is called directly. Amounts are keyed by the line number as text, "7".
    json doc = StateJson::Document(&damaged, nullptr);
    // Each non-finite number becomes null while the finite quantity 2 stays a number.
    EXPECT_EQ(json({doc["header"]["foreignTotal"], doc["header"]["totalBeforeDiscount"],
                    doc["amounts"]["7"]["price"], doc["amounts"]["7"]["quantity"],
                    state["PubSearchValue"]}),
              json({nullptr, nullptr, nullptr, 2, nullptr}));
}

TEST_F(HostSessionTest, TwoControlsOnOneThreadShareTheCompanyNotThePosition) {
    TestCompany company(kCompany);
    std::string path = company.path().string();
    // The settings object starts a new control. " 5 " as SettingID yields the name Dovrel5, and
    // the account key reaches its box.
    json made = ask({"new", {{"SettingID", " 5 "}, {"AccountKey", "1001"}}})["state"];
    EXPECT_EQ(json({made["AppName"], made["controls"]["txtAccountKey"]}),
              json({"Dovrel5", "1001"}));
    EXPECT_EQ(ask({"call", "ShowDoc", path, 20, 2})["result"], 0);
    // use refuses a control number that has not been made yet and names the command that makes it.
    EXPECT_EQ(ask({"use", 2})["error"], "There is no control 2; make it with new2");
    // The second control's start-up loads the settings; the requests go to it until "use".
    EXPECT_EQ(ask({"new2"})["state"]["CompDir"], "c:\\comp02");
    ask({"call", "SetCompDir", path});
    // ACTLocation on the second control moves only that control's position.
    EXPECT_EQ(ask({"call", "ACTLocation", 9})["state"]["PubACTLocation"], 9);
    // Switching back shows the first control still at 2, since positions are per control and the
    // company is shared.
    EXPECT_EQ(ask({"use", 1})["state"]["PubACTLocation"], 2);
    // With two controls made, use accepts only 1 or 2.
    fails({"use", 3}, "from 1 to 2");
}

TEST_F(HostSessionTest, CallsEventsAndTypedTextReachTheControl) {
    TestCompany company(kCompany);
    std::string path = company.path().string();
    ask({"call", "ShowDoc", path, 20, 1});
    // A fractional position, 7.5, is stored as the whole number 8.
    EXPECT_EQ(ask({"call", "ACTLocation", 7.5})["state"]["PubACTLocation"], 8);
    // Typing a company path resets the position; typing the same one does not.
    ask({"set", "txtCompPath", path});
    EXPECT_EQ(ask({"state"})["state"]["PubACTLocation"], 8);
    // Adding a trailing "/" counts as a different path text, so the position resets to 2.
    EXPECT_EQ(ask({"set", "txtCompPath", path + "/"})["state"]["PubACTLocation"], 2);
    EXPECT_EQ(ask({"dblclick", "Nothing"})["error"], "Unknown control: Nothing");
    // FirstButt reloads the first document; the grid has 4 rows here.
    EXPECT_EQ(ask({"click", "FirstButt"})["state"]["grid"].size(), 4u);
}

TEST_F(HostSessionTest, QueuedUserActionsRunWhileTheFormIsShown) {
    // The queued actions run when CmdDir shows frmOpenDir. The title set inside the form's run is
    // still there afterwards, and the form is hidden once the click returns.
    ask({"modal", "frmOpenDir", {{"set", "txtTitle", "בחירה"}, {"state"}}});
    json reply = ask({"click", "CmdDir"});
    ASSERT_EQ(reply["ok"], true) << reply;
    EXPECT_EQ(reply["state"]["controls"]["txtTitle"], "בחירה");
    EXPECT_EQ(reply["state"]["forms"]["frmOpenDir"]["visible"], false);
    // The queue is used once; a failing action fails the click, form closed.
    ASSERT_EQ(ask({"modal", "frmOpenDir",
                   json::array({json::array({"click", "frmOpenDir.Nothing"})})})["ok"],
              true);
    // The queue has already been used, so the second click runs the new queue. Its unknown control
    // fails the whole click, and the form still ends hidden.
    fails({"click", "CmdDir"}, "Unknown control: frmOpenDir.Nothing");
    EXPECT_EQ(ask({"state"})["state"]["forms"]["frmOpenDir"]["visible"], false);
    // A form that was never loaded cannot have its members set.
    EXPECT_EQ(ask({"set", "frmAccDetails.x", 1})["error"], "Form frmAccDetails is not loaded");
    // The control that shows the form cannot be replaced under it.
    ask({"modal", "frmOpenDir", json::array({json::array({"new"})})});
    // A queued "new" is refused while the form is on screen, which fails the click.
    EXPECT_EQ(ask({"click", "CmdDir"})["error"],
              "A control cannot be made while one of its forms is shown");
    // The queue must be an array of requests; a bare string is refused.
    fails({"modal", "frmOpenDir", "click"}, "");
}

TEST_F(HostSessionTest, AnswersAndClipboard) {
    // An unknown answer word, "maybe", rejects the whole list.
    fails({"answers", {"yes", "maybe"}}, "");
    ask({"answers", {"yes", "no"}});
    RecordedMessages& box = session.messages();
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No}) // "no" once used up
        EXPECT_EQ(box.show(MsgIcon::Question, MsgButtons::YesNo, Utf8("t"), Utf8("q")), answer);
    session.clipboard().SetText(test::W("טלפון 03"));
    // Text put on the clipboard in the code page comes back as UTF-8.
    EXPECT_EQ(ask({"clipboard"})["result"], "טלפון 03");
}

// The account window worked by a script: a selection, then its copy button.
TEST_F(HostSessionTest, TheAccountWindowIsScripted) {
    TestCompany company(kCompany);
    ask({"call", "SetCompDir", company.path().string()});
    ask({"set", "txtAccountKey", "1001"});
    // The queue selects from character 3 for 100 characters in the phone box, then presses copy
    // button 0.
    ask({"modal",
         "frmAccDetails",
         {{"select", "frmAccDetails.txtPhone", 3, 100},
          {"click", "frmAccDetails.cmdCopyText", 0}}});
    json copied = ask({"click", "cmdAccount"});
    ASSERT_EQ(copied["ok"], true) << copied;
    EXPECT_EQ(copied["state"]["forms"]["frmAccDetails"]["controls"]["txtDistrict"], "מרכז");
    // The phone "03-1234567" has 10 characters, so a selection from 3 is cut to the 7 that remain.
    EXPECT_EQ(copied["state"]["forms"]["frmAccDetails"]["selections"]["txtPhone"],
              json::parse(R"({"start": 3, "length": 7})"));
    // The copy button put exactly the selected part on the clipboard.
    EXPECT_EQ(ask({"clipboard"})["result"], "1234567");

    // Each request runs after the window has closed, so even the copy click that worked above now
    // fails as not shown.
    const std::pair<json, const char*> bad[] = {
        {{"select", "frmAccDetails.Label1", 1}, "cannot be selected"},
        {{"select", "frmAccDetails.txtPhone", 1}, "takes 3 arguments"},
        {{"select", "frmAccDetails.txtPhone", -1, 2}, "selection start"},
        {{"click", "CmdDir", 1}, "not a control array"},
        {{"click", "frmAccDetails.cmdCopyText", 5},
         "Unknown control: frmAccDetails.cmdCopyText(5)"},
        {{"click", "frmAccDetails.cmdCopyText", 0}, "not shown"}};
    for (const auto& [request, words] : bad)
        fails(request, words);
}

TEST_F(HostSessionTest, PrintingOpensThePageAndFormGridsTakeTyping) {
    test::TempDir temp;
    // TMPDIR points at a temporary folder, so the printed page is written inside it, and setToday
    // fixes the date the page shows.
    test::ScopedEnv tmp("TMPDIR", temp.str());
    TestCompany company(kCompany);
    session.setToday({2026, 3, 4});
    ask({"call", "ShowDoc", company.path().string(), 20, 2});
    ask({"set", "CmbDocLang", 1});
    json printed = ask({"click", "PrintButt"});
    // The click reports the one file it opened.
    ASSERT_EQ(printed["opened"].size(), 1u) << printed;
    std::string page = test::ReadAll(printed["opened"][0].get<std::string>());
    EXPECT_NE(page.find("<Font class=TD1>03-04-2026</Font>"), std::string::npos);
    // "opened" appears only in the reply of the request that opened the file.
    EXPECT_FALSE(ask({"state"}).contains("opened")) << "each opening is told once";

    // The picture settings form is loaded, hidden, at start-up.
    ask({"set", "frmItemPics.ItemPicLines", 0, 1, "key"});
    EXPECT_EQ(ask({"get", "frmItemPics.ItemPicLines"})["value"][0][1], "key");
    EXPECT_EQ(ask({"state"})["state"]["forms"]["frmItemPics"]["controls"]["ItemPicLines"][0][1],
              "key");
    EXPECT_TRUE(ask({"select", "frmItemPics.ItemPicLines", 0})["ok"]);
    // Selecting row 5 and setting column 9 fail as outside the grid, and a plain text box refuses
    // cell arguments.
    EXPECT_FALSE(ask({"select", "frmItemPics.ItemPicLines", 5})["ok"]);
    EXPECT_FALSE(ask({"set", "frmItemPics.ItemPicLines", 0, 9, "x"})["ok"]);
    EXPECT_EQ(ask({"set", "txtTitle", 0, 0, "x"})["error"], "txtTitle has no cells");
}

// The host keeps its settings in the user's store: what one host saves, the
// next one loads.
TEST(CliTest, HostSettingsSurviveFromOneHostToTheNext) {
    test::TempDir config;
    // The settings store is pointed at a temporary folder so each host run reads and writes only
    // there.
    test::ScopedEnv home("XDG_CONFIG_HOME", config.str());
    auto lastState = [](const std::string& requests) {
        // Each call starts a separate host process. A state request is added after the given
        // requests, and the state of the last reply line is returned.
        auto [code, out, err] = RunCli({"host"}, requests + "\n[\"state\"]\n");
        EXPECT_EQ(code, 0) << err;
        std::string line, last;
        for (std::istringstream lines(out); std::getline(lines, line);)
            last = line;
        return nlohmann::json::parse(last)["state"];
    };
    // The controls the settings fill, as the last state shows them.
    auto shown = [&](const std::string& requests) {
        nlohmann::json controls = lastState(requests)["controls"];
        return nlohmann::json({controls["txtCompPath"], controls["cmbDocType"],
                               controls["txtTitle"], controls["CmbDocLang"], controls["cmbRules"]});
    };
    // The first run changes the title and the rules list and saves them.
    EXPECT_EQ(shown(R"(["set", "txtTitle", "כותרת"]
                       ["set", "cmbRules", 2]
                       ["click", "cmdSaveDef"])"),
              nlohmann::json({"c:\\comp02", 1, "כותרת", 1, 2}));
    // A second run with no requests shows the same values, so they were loaded from the store.
    EXPECT_EQ(shown(""), nlohmann::json({"c:\\comp02", 1, "כותרת", 1, 2}));
    // A control made with SettingID 3 is named Dovrel3 and does not show the title saved for the
    // first run's control.
    nlohmann::json numbered = lastState(R"(["new", {"SettingID": "3"}])");
    EXPECT_EQ(nlohmann::json({numbered["AppName"], numbered["controls"]["txtTitle"]}),
              nlohmann::json({"Dovrel3", ""}));
}

} // namespace
} // namespace dovrel
