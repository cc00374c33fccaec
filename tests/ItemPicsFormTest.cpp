// The picture settings form as the user drives it: its settings, its ranges
// grid and buttons over the picture database, and the control's lookup.

#include "control/ItemPicsForm.h"
#include "CardDesk.h"
#include "control/Card.h"
#include "pictures/PictureDb.h"
#include "platform/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace dovrel {
namespace {

using test::U;
using test::W;
using ::testing::_;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Text = std::optional<std::string>;

PictureRange R(Text fromKey, Text toKey, Text fromCode, Text toCode, Text pic) {
    return {0, fromKey, toKey, fromCode, toCode, pic};
}

// Fixture for the form tests: CardDesk supplies the settings, module state, message recorder,
// modal-form hook and browser used below, and each test gets its own temporary directory holding
// the picture database file.
class ItemPicsFormTest : public ::testing::Test, protected test::CardDesk<> {
protected:
    // A control started, by default with the picture database directory set to the test's.
    ItemPicsForm& start(bool setDbDir = true) {
        if (setDbDir)
            settings.SaveSetting("Dovrel", "Params", "DBPath", dbDir);
        // The control is kept in the fixture so the form it registered in state.Forms stays
        // reachable after start returns; at throws if no form of that name was made.
        card = started(state);
        return static_cast<ItemPicsForm&>(*state.Forms.at("frmItemPics"));
    }
    // Reads the grid back as text: row 0 is the header and is skipped, and each data row gives its
    // five columns in the order R takes them (from key, to key, from code, to code, picture).
    std::vector<std::vector<std::string>> rows(const ItemPicsForm& form) const {
        std::vector<std::vector<std::string>> all;
        for (int32_t row = 1; row < form.ItemPicLines.Rows(); ++row) {
            all.emplace_back();
            for (int32_t col = 0; col < 5; ++col)
                all.back().push_back(U(form.ItemPicLines.TextMatrix(row, col)));
        }
        return all;
    }

    test::TempDir dir;
    // The trailing slash matters, because the database file name is appended to this directory
    // directly, as on the next line.
    std::string dbDir = FromUtf8(Utf8(dir.str() + "/"));
    // Opens the same file the form uses, since start saves this directory as DBPath; tests write
    // ranges here and read back what the form saved.
    PictureDb db{dbDir + "Dovrel.def"};
    std::unique_ptr<Card> card;
};

TEST_F(ItemPicsFormTest, AFirstStartShowsTheDefaultsInTheFormAndTheModule) {
    // DBPath is not saved, so every box shows its default and no database is opened, which leaves
    // only the header row.
    ItemPicsForm& form = start(false);
    EXPECT_FALSE(form.Visible());
    // No company is chosen yet: no company line and no logo.
    const std::vector<std::string> defaults = {"", "", "c:\\", "c:\\", "50", "50"};
    EXPECT_EQ(std::vector<std::string>({U(form.txtLogoFile.Text()), U(form.txtCompTitle.Text()),
                                        U(form.txtDBPath.Text()), U(form.txtPicPath.Text()),
                                        U(form.txtPicX.Text()), U(form.txtPicY.Text())}),
              defaults);
    EXPECT_EQ(state.Page.logoFile, std::nullopt);
    EXPECT_EQ(state.Page.compTitle, std::nullopt);
    EXPECT_EQ(std::vector<std::string>(
                  {state.Page.dbPath, state.Page.picPath, state.Page.picX, state.Page.picY}),
              std::vector<std::string>(defaults.begin() + 2, defaults.end()));
    EXPECT_EQ(form.ItemPicLines.Rows(), 1);
    EXPECT_TRUE(messages.shown().empty());
    // Clicking a control with no handler is accepted quietly, but a name that matches no control
    // throws.
    form.Click("Label3"); // a label does nothing
    EXPECT_THROW(form.Click("NoSuchControl"), Error);
}

TEST_F(ItemPicsFormTest, ButtonsThatNeedTheDatabaseSayWhenItIsMissing) {
    ItemPicsForm& form = start();
    // No database file exists yet, so each of the three buttons shows the same single message and
    // the grid keeps only its header.
    for (const char* button : {"CmdNew", "CmdDelete", "CmdUpdate"}) {
        form.Click(button);
        EXPECT_EQ(shown(), std::vector<std::string>{"שגיאה: קובץ ההגדרות אינו נמצא"}) << button;
    }
    EXPECT_EQ(form.ItemPicLines.Rows(), 1);

    // The form outlives the control that made it, and a new control uses it.
    card.reset();
    auto second = started(state);
    // forms.user runs when a form is shown, standing in for the user; here it clicks CmdNew, which
    // again finds no database.
    forms.user = [](Form& shown) { shown.Click("CmdNew"); };
    second->Click("CmdParams");
    EXPECT_EQ(shown(), std::vector<std::string>{"שגיאה: קובץ ההגדרות אינו נמצא"});
}

TEST_F(ItemPicsFormTest, SavingWritesTheRowsAsRanges1ToNInOneTransaction) {
    db.create(false);
    db.replaceAll({R("1", "1", {}, "9", "a"), R("2", "2", {}, "9", "b"), R("3", "3", {}, "9", "c"),
                   R("4", "4", "1", "9", "d"), R("5", "5", {}, "9", "e")});
    ItemPicsForm& form = start();
    ASSERT_EQ(rows(form).size(), 5u);
    EXPECT_EQ(rows(form)[3], (std::vector<std::string>{"4", "4", "1", "9", "d"}));

    // Keeping 4 grid rows (header plus 3) drops the last two ranges, and clearing row 1's from key
    // checks how an empty cell is saved.
    form.ItemPicLines.setRows(4);
    form.ItemPicLines.setTextMatrix(1, 0, "");
    form.Click("CmdUpdate");
    EXPECT_EQ(shown(), std::vector<std::string>{});
    std::vector<PictureRange> stored = db.rangesById();
    ASSERT_EQ(stored.size(), 3u);
    // Ranges are stored in grid order with ids 1 to 3, so row 1 becomes id 1, and its empty from
    // key reads back as no value.
    EXPECT_EQ(stored[0], (PictureRange{1, {}, "1", {}, "9", "a"})); // "" is stored as Null
    EXPECT_EQ(stored[2].PicFile, "c");

    // A new row starts as the widest range. (A refused row: PictureDbTest.)
    form.Click("CmdNew");
    EXPECT_EQ(rows(form)[3],
              (std::vector<std::string>{"", "תתתתתתתתתתתת", "", "999", "pic001.jpg"}));
    form.Click("CmdUpdate");
    ASSERT_EQ(db.rangesById().size(), 4u);
    EXPECT_EQ(db.rangesById()[3].ToItemKey, W("תתתתתתתתתתתת"));
    EXPECT_EQ(form.RowRangeID(4), 4);

    // A grid with only its header row saves as an empty table, so a save replaces every stored
    // range.
    form.ItemPicLines.setRows(1);
    form.Click("CmdUpdate");
    EXPECT_TRUE(db.rangesById().empty());
}

TEST_F(ItemPicsFormTest, DeleteTakesTheRangeTheSelectedRowShowsEvenWithGaps) {
    db.create(false);
    db.replaceAll(
        {R("1", "1", {}, "9", "a"), R("2", "2", {}, "9", "b"), R("3", "3", {}, "9", "c")});
    // After this removal the ids are 1 and 3, so grid row 2 must map to id 3, not to its position.
    db.remove(2); // another program left a gap
    ItemPicsForm& form = start();
    ASSERT_EQ(rows(form).size(), 2u);
    EXPECT_EQ(form.RowRangeID(2), 3);

    form.ItemPicLines.setRow(2);
    // With no answer queued the question is answered No, so nothing is removed.
    form.Click("CmdDelete"); // answered No
    EXPECT_EQ(shown(), std::vector<std::string>{"שימו לב: האם למחוק?"});
    EXPECT_EQ(db.rangesById().size(), 2u);

    messages.queueAnswer(MsgAnswer::Yes);
    form.Click("CmdDelete");
    ASSERT_EQ(db.rangesById().size(), 1u);
    EXPECT_EQ(db.rangesById()[0].PicFile, "a");
    // Deleting id 3 leaves only range "a", and the grid is reloaded from the database; the empty
    // from code shows as "".
    EXPECT_EQ(rows(form), (std::vector<std::vector<std::string>>{{"1", "1", "", "9", "a"}}));

    // A row added but not saved deletes nothing; the grid shows the database again.
    form.Click("CmdNew");
    form.ItemPicLines.setRow(2);
    messages.queueAnswer(MsgAnswer::Yes);
    form.Click("CmdDelete");
    EXPECT_EQ(db.rangesById().size(), 1u);
    EXPECT_EQ(rows(form).size(), 1u);
}

TEST_F(ItemPicsFormTest, ReCreatingAsksAndKeepsAForeignFileUnlessConfirmedTwice) {
    db.create(false);
    db.replaceAll({R("1", "1", {}, {}, "a")});
    ItemPicsForm& form = start();
    // The recreate question is asked first, and a No leaves the existing range in place.
    form.Click("CmdInitDB"); // answered No
    EXPECT_EQ(shown(), std::vector<std::string>{"שימו לב: האם אתה בטוח?"});
    EXPECT_EQ(db.rangesById().size(), 1u);

    messages.queueAnswer(MsgAnswer::Yes);
    form.Click("CmdInitDB");
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"שימו לב: האם אתה בטוח?", "הודעה: בסיס הנתונים אותחל"}));
    EXPECT_TRUE(db.rangesById().empty());
    // Recreating empties the database but not the grid, so a later CmdUpdate could write the shown
    // rows back.
    EXPECT_EQ(rows(form).size(), 1u); // the grid keeps its rows for a save

    // A file whose header reads like a Jet database: recreating must ask a second question before
    // overwriting a file it did not make.
    const std::string foreign = std::string("\0\1\0\0Standard Jet DB\0", 20) + "data";
    std::ofstream(dir.path() / "Dovrel.def", std::ios::binary | std::ios::trunc) << foreign;
    messages.queueAnswer(MsgAnswer::Yes);
    // One Yes answers the first question; the second falls back to No, so the foreign bytes stay
    // untouched.
    form.Click("CmdInitDB"); // the second question answered No
    EXPECT_THAT(shown(), ElementsAre(_, HasSubstr("אינו בסיס נתונים של תמונות (it is an Access"
                                                  " (Jet) database")));
    EXPECT_EQ(test::ReadAll(dir.path() / "Dovrel.def"), foreign);

    // Two queued Yes answers confirm both questions, and the file becomes a picture database.
    messages.queueAnswer(MsgAnswer::Yes);
    messages.queueAnswer(MsgAnswer::Yes);
    form.Click("CmdInitDB");
    EXPECT_EQ(shown().back(), "הודעה: בסיס הנתונים אותחל");
    EXPECT_EQ(db.inspect().kind, PictureDb::FileKind::Pictures);

    // The typed directory is taken, and a failure there says so.
    form.txtDBPath.setText(dbDir + "missing/");
    messages.queueAnswer(MsgAnswer::Yes);
    form.Click("CmdInitDB");
    EXPECT_EQ(state.Page.dbPath, dbDir + "missing/");
    EXPECT_THAT(shown().back(), HasSubstr("תקלה: Cannot create the picture database"));

    // The routine the button uses says what it made, or shows why it made nothing.
    std::string missingDir = FromUtf8(Utf8((dir.path() / "no" / "Dovrel.def").string()));
    RecordedMessages recorded;
    // On failure CreatePicDB returns an empty path and records one error message, rather than
    // throwing.
    EXPECT_EQ(CreatePicDB(missingDir, recorded), "");
    ASSERT_EQ(recorded.shown().size(), 1u);
    EXPECT_EQ(U(recorded.shown()[0].title), "תקלה");
    EXPECT_THAT(recorded.shown()[0].text.str(), HasSubstr("Cannot create the picture database"));
    // With a reachable path, CreatePicDB returns the path it made.
    EXPECT_EQ(CreatePicDB(dbDir + "Dovrel.def", recorded), dbDir + "Dovrel.def");
}

// Saved by their button; what is typed and not saved is dropped on close.
TEST_F(ItemPicsFormTest, SavedSettingsAreStoredUnderTheirKeysAndComeBackInTheNextControl) {
    ItemPicsForm& form = start();
    struct Typed {
        TextBox& box;
        const char* key;
        std::string text;
    };
    // Each box is paired with the settings key it must be saved under and a value that differs
    // from its default, so each check tells whether that box was stored.
    const Typed typed[] = {{form.txtLogoFile, "LogoFile", "/לוגו/a.png"},
                           {form.txtCompTitle, "CompTitle", "חברה בע\"מ"},
                           {form.txtDBPath, "DBPath", dir.str() + "/db/"},
                           {form.txtPicPath, "PicPath", "/pics/"},
                           {form.txtPicX, "PicX", "80"},
                           {form.txtPicY, "PicY", "60"}};
    for (const Typed& t : typed)
        t.box.setText(W(t.text));
    form.Click("cmdSaveDef");
    for (const Typed& t : typed)
        EXPECT_EQ(U(settings.GetSetting("Dovrel", "Params", t.key, "")), t.text) << t.key;
    const PageSettings saved = state.Page;
    // The simulated user types a new width and closes without saving; both the box and state.Page
    // must keep the saved values.
    forms.user = [](Form& shown) {
        auto& f = static_cast<ItemPicsForm&>(shown);
        f.txtPicX.setText("99");
        f.Click("cmdClose");
    };
    card->Click("CmdParams");
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(std::pair(U(form.txtPicX.Text()), state.Page), std::pair(std::string("80"), saved));

    // A control started later, in another module state, reads the same six back.
    ModuleState later;
    started(later);
    EXPECT_EQ(later.Page, saved);
}

// Never saved, the company line is the chosen company's own title; saving the
// other settings does not pin it, so the form follows the company. A saved
// text, old default or empty, is kept as it is.
TEST_F(ItemPicsFormTest, TheLetterheadFollowsTheCompanyUntilItIsSaved) {
    test::TestCompany first(R"({"company": {"title": "מחסני הדגמה"}})");
    test::TestCompany second(R"({"company": {"title": "בית המסחר"}})");
    ItemPicsForm& form = start();
    std::string shownTitle, typed;
    // Each time the form is shown, this records the company title it offers, types a title only
    // when typed is set, and saves.
    forms.user = [&](Form&) {
        shownTitle = U(form.txtCompTitle.Text());
        if (!typed.empty())
            form.txtCompTitle.setText(W(typed));
        form.Click("cmdSaveDef");
    };
    state.CompDir = first.compPath();
    card->Click("CmdParams");
    EXPECT_EQ(shownTitle, "מחסני הדגמה");
    // A save with nothing typed must not store CompTitle or LogoFile, so the title keeps following
    // the chosen company.
    EXPECT_EQ(settings.FindSetting("Dovrel", "Params", "CompTitle"), std::nullopt);
    EXPECT_EQ(settings.FindSetting("Dovrel", "Params", "LogoFile"), std::nullopt);
    EXPECT_EQ(state.Page.compTitle, std::nullopt);

    // The second company's own title is shown, not the first's, because no title was saved; this
    // time a typed title is saved and used.
    state.CompDir = second.compPath();
    typed = "שלנו בע\"מ";
    card->Click("CmdParams");
    EXPECT_EQ(shownTitle, "בית המסחר");
    EXPECT_EQ(settings.FindSetting("Dovrel", "Params", "CompTitle"), W(typed));
    EXPECT_EQ(state.Page.compTitle, W(typed));

    settings.SaveSetting("Dovrel", "Params", "LogoFile", "c:\\logo.jpg");
    // An empty saved title loads as "", not as no value, so the form would then show nothing
    // instead of the company's title.
    settings.SaveSetting("Dovrel", "Params", "CompTitle", "");
    const PageSettings loaded = PageSettings::load(settings, "Dovrel");
    EXPECT_EQ(loaded.logoFile, "c:\\logo.jpg");
    EXPECT_EQ(loaded.compTitle, "");
}

TEST_F(ItemPicsFormTest, ADamagedDatabaseAtLoadIsReportedAndLeavesTheGridEmpty) {
    // 5000 bytes that are not an SQLite file stand for a damaged database.
    std::ofstream(dir.path() / "Dovrel.def", std::ios::binary) << std::string(5000, 'x');
    ItemPicsForm& form = start();
    EXPECT_THAT(shown(), ElementsAre(AllOf(HasSubstr("תקלה: Cannot read the picture database"),
                                           HasSubstr("not a picture database: it is not an"
                                                     " SQLite database"))));
    EXPECT_EQ(form.ItemPicLines.Rows(), 1);
}

TEST_F(ItemPicsFormTest, APrintedDemoDocumentWithDrawingsShowsTheLinePictures) {
    db.create(false);
    // One range with no from key up to ZZZ, and one from BR to BR-9999, each with its own picture,
    // so both images are expected on the page.
    db.replaceAll({R({}, "ZZZ", {}, "999", "all.jpg"), R("BR", "BR-9999", {}, "999", "br.jpg")});
    ItemPicsForm& form = start();
    form.txtPicPath.setText("/pics/");
    // Loads document 20, number 2 of the demo company; zero means it loaded.
    ASSERT_EQ(card->ShowDoc(FromUtf8(Utf8(DOVREL_DEMO_DIR)), 20, 2), 0);
    card->ChkWithDrawing.setValue(1);
    // Prints once in each document language; each print must open exactly one page, and both
    // images must appear with the typed picture directory as prefix.
    for (int32_t language : {0, 1}) {
        card->CmbDocLang.setListIndex(language);
        browser.opened.clear();
        card->Click("PrintButt");
        ASSERT_EQ(browser.opened.size(), 1u) << ::testing::PrintToString(shown());
        std::string page = test::ReadAll(browser.opened[0]);
        EXPECT_THAT(page, HasSubstr("<img src='/pics/br.jpg'")) << language;
        EXPECT_THAT(page, HasSubstr("<img src='/pics/all.jpg'")) << language;
    }
}

} // namespace
} // namespace dovrel
