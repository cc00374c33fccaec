// The control's side forms. The company chooser as the user works it: drive
// and directory, scan, pick, cancel, close, and what the control does with the
// choice; under it the scan itself, the stored-name conversion, the sort, the
// drives and the tree. And the account details window.
#include "forms/AccDetailsForm.h"
#include "forms/OpenDirForm.h"

#include "CardDesk.h"
#include "control/Card.h"
#include "forms/Companies.h"
#include "platform/Error.h"
#include "platform/ListControls.h"
#include "platform/Path.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace dovrel {
namespace {

using nlohmann::json;
using test::TempDir;
using test::U;
using test::W;

json Company(const std::string& name, const std::string& reference) {
    return {{"company", {{"name", name}}},
            {"documents", {test::Doc(20, reference, "c", {test::Line("A1", "a")})}}};
}

class OpenDirFormTest : public ::testing::Test, protected test::CardDesk<OpenDirForm> {
protected:
    OpenDirFormTest() {
        sample::WriteCompany(Company("גמל", "300"), main.path() / "comp01");
        sample::WriteCompany(Company("אלף", "100"), main.path() / "comp02");
        sample::WriteCompany(Company("", "900"), main.path() / "blank");
        sample::WriteCompany(Company("בית", "200"), main.path() / "comp03");
        card = started(state);
    }
    std::string dir(const std::string& name) const {
        return FromUtf8(Utf8((main.path() / name).string()));
    }
    // Opens the chooser, goes to the main directory and scans it.
    void scanThen(const std::function<void(OpenDirForm&)>& then) {
        forms.user = [&](OpenDirForm& form) {
            if (form.repaint.empty())
                repainting = form.repaint.connect(
                    [&form, this] { statusWhileScanning = U(form.Msg1.Caption()); });
            form.MainDir.setPath(FromUtf8(Utf8(main.str())));
            form.Click("cmdFindWizComp");
            then(form);
        };
        card->Click("CmdDir");
    }
    OpenDirForm& chooser() { return dynamic_cast<OpenDirForm&>(*state.Forms.at("frmOpenDir")); }

    TempDir main;
    Connection repainting;
    std::string statusWhileScanning;
    std::unique_ptr<Card> card;
};

TEST_F(OpenDirFormTest, ChoosingACompanySetsThePathAndFirstReadsFromIt) {
    scanThen([&](OpenDirForm& form) {
        EXPECT_TRUE(form.cmbCompany.Enabled());
        EXPECT_EQ(U(form.Msg1.Caption()), "הסריקה הסתיימה. תקתוק כפול לבחירה...");
        form.Click("OKButton"); // nothing chosen yet: a message, and the form stays
        EXPECT_TRUE(form.Visible());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Critical);
        EXPECT_EQ(shown(), std::vector<std::string>{"שגיאה: לא בחרת חברה"});
        form.cmbCompany.setListIndex(1);
        form.Click("OKButton");
        EXPECT_FALSE(form.Visible());
    });
    // Blank names are left out; the entry after one still gives its own directory.
    std::vector<std::string> listed;
    for (int32_t i = 0; i < chooser().cmbCompany.ListCount(); ++i)
        listed.push_back(U(chooser().cmbCompany.List(i)));
    EXPECT_EQ(listed, (std::vector<std::string>{"אלף", "בית", "גמל"}));
    EXPECT_EQ(statusWhileScanning, "סורק ומאתר חברות. נא להמתין..");
    EXPECT_EQ(state.CompDir, dir("comp03"));
    EXPECT_EQ(card->txtCompPath.Text(), dir("comp03"));
    EXPECT_EQ(chooser().companies().size(), 4u);
    EXPECT_EQ(chooser().LastMainDir(), FromUtf8(Utf8(main.str())));
    EXPECT_EQ(chooser().LastDrive(), "/");
    card->cmbDocType.setListIndex(13); // delivery notes
    card->Click("FirstButt");
    EXPECT_EQ(card->txtReference1.Text(), "200");
    EXPECT_TRUE(shown().empty());

    // Double-clicking an entry confirms it as OK does.
    forms.user = [](OpenDirForm& form) {
        form.cmbCompany.setListIndex(2);
        form.DblClick("cmbCompany");
    };
    card->Click("CmdDir");
    EXPECT_EQ(state.CompDir, dir("comp01"));
}

TEST_F(OpenDirFormTest, NamesFollowTheReadingOrderAndEveryFolderNameIsListed) {
    std::filesystem::path cyrillic = main.path() / "Компания";
    sample::WriteCompany(Company("Green Build Ltd", "400"), cyrillic);
    scanThen([](OpenDirForm& form) {
        ASSERT_EQ(form.cmbCompany.ListCount(), 4);
        EXPECT_EQ(form.cmbCompany.List(0), "GreenBuildLtd"); // as WAsc2Heb puts it
        form.cmbCompany.setListIndex(0);
        form.Click("OKButton");
    });
    EXPECT_EQ(PathFromCp1255(state.CompDir).native(), cyrillic.string());
    card->cmbDocType.setListIndex(13);
    card->Click("FirstButt");
    EXPECT_EQ(card->txtReference1.Text(), "400");
    // With the control's reading order on, the kept list reads as typed and
    // the chosen entry stays chosen.
    card->setReadingOrder(1);
    forms.user = [](OpenDirForm& form) {
        EXPECT_EQ(form.cmbCompany.List(0), "Green Build Ltd");
        EXPECT_EQ(U(form.cmbCompany.List(1)), "אלף");
        EXPECT_EQ(form.cmbCompany.ListIndex(), 0);
        form.Click("CancelButton");
    };
    card->Click("CmdDir");
    EXPECT_TRUE(shown().empty());
}

TEST_F(OpenDirFormTest, CancelKeepsThePathAndTheListButResetsThePosition) {
    scanThen([](OpenDirForm& form) {
        form.cmbCompany.setListIndex(0);
        form.Click("OKButton");
    });
    card->Click("FirstButt");
    card->DblClick("Label2");
    card->PubACTLocation = 9;
    // Cancel with another entry selected: the path stays.
    forms.user = [](OpenDirForm& form) {
        form.cmbCompany.setListIndex(1);
        form.Click("CancelButton");
    };
    card->Click("CmdDir");
    EXPECT_EQ(state.CompDir, dir("comp02"));
    EXPECT_EQ(card->PubACTLocation, 2);
    EXPECT_EQ(card->PubSearchBy, "");
    // Shown again, the form is as the user left it; the window's close button
    // unloads it, and the next showing starts afresh from the last choice.
    forms.user = [](OpenDirForm& form) {
        EXPECT_EQ(form.cmbCompany.ListCount(), 3);
        EXPECT_EQ(form.cmbCompany.ListIndex(), 1);
        form.MainDir.setPath("/");
    };
    card->Click("CmdDir");
    forms.user = [&](OpenDirForm& form) {
        EXPECT_EQ(form.cmbCompany.ListCount(), 0);
        EXPECT_EQ(form.PathDrive.Drive(), "/");
        EXPECT_EQ(form.MainDir.Path(), FromUtf8(Utf8(main.str())));
    };
    card->Click("CmdDir");
    EXPECT_EQ(state.CompDir, dir("comp02"));
    EXPECT_THROW(chooser().Click("OKButton"), Error); // a hidden form's buttons
}

// With nothing remembered the chooser starts at home, on home's drive.
TEST(OpenDirFormLoadTest, ADriveThatIsNotThereLeavesTheFirstAndADriveChangeMovesTheTree) {
    RecordedMessages messages;
    ModuleState state;
    Card card(messages, state);
    TempDir other;
    {
        std::filesystem::create_directories(other.path() / "home" / "me");
        test::ScopedEnv home("HOME", (other.path() / "home" / "me").string());
        OpenDirForm form(card,
                         {"/", FromUtf8(Utf8(other.str())), FromUtf8(Utf8(other.str())) + "2"});
        form.Load();
        EXPECT_EQ(form.PathDrive.Drive(), FromUtf8(Utf8(other.str())));
        EXPECT_EQ(form.MainDir.Path(), FromUtf8(Utf8((other.path() / "home" / "me").string())));
    }
    test::ScopedEnv home("HOME", "/");
    OpenDirForm form(card, {"/", FromUtf8(Utf8(other.str())), "/no-such-mount"});
    form.Load(); // nothing remembered: the home folder, here the root
    EXPECT_EQ(form.PathDrive.Drive(), "/");
    EXPECT_EQ(form.MainDir.Path(), "/");
    EXPECT_EQ(form.Msg1.Caption(), "");
    form.cmbCompany.AddItem("x");
    form.PathDrive.setListIndex(1);
    EXPECT_EQ(form.MainDir.Path(), FromUtf8(Utf8(other.str())));
    EXPECT_EQ(form.cmbCompany.ListCount(), 0);
    EXPECT_EQ(U(form.Msg1.Caption()), "לחץ על חפש חברות חשבשבת לאיתור החברות");
    // A drive that cannot be opened: an error while the form is hidden, a
    // message while it is shown; the tree stays.
    EXPECT_THROW(form.PathDrive.setListIndex(2), Error);
    form.PathDrive.setListIndex(1);
    form.Show();
    form.PathDrive.setListIndex(2);
    EXPECT_EQ(form.MainDir.Path(), FromUtf8(Utf8(other.str())));
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(U(messages.shown().at(0).title), "תקלה");
}

void WriteNamed(const std::filesystem::path& dir, const json& name) {
    sample::WriteCompany(json{{"company", {{"name", name}}}}, dir);
}

std::vector<std::string> Paths(const std::vector<CompanyEntry>& table) {
    std::vector<std::string> paths;
    for (const CompanyEntry& entry : table)
        paths.push_back(entry.path);
    return paths;
}

TEST(CompaniesTest, StoredNamesComeOutInLogicalOrder) {
    EXPECT_EQ(U(WAsc2Heb("\x80\x81\x82")), "גבא");
    EXPECT_EQ(U(WAsc2Heb("12 \x82\x81\x80")), "אבג 12");
    EXPECT_EQ(WAsc2Heb("AB C"), " ABC");
    EXPECT_EQ(WAsc2Heb(""), "");
    // Bytes above the letters are neutral and go to the front like a space.
    EXPECT_EQ(WAsc2Heb(std::string("a\x9B\xFF\x9A", 4)), "\xFA\xFF\x9B"
                                                         "a");
    for (const char* name : {"דמו בע\"מ", "חברה 12", "אלפא-בטא"})
        EXPECT_EQ(U(WAsc2Heb(sample::DosVisual(name))), name) << name;
}

TEST(CompaniesTest, TheSortOrdersByCodePointAndLeavesEqualNamesWhereItPutsThem) {
    auto entry = [](const std::string& name, const std::string& path) {
        std::string field = name;
        field.resize(kCompanyNameField, ' ');
        return CompanyEntry{path, field, {}, {}};
    };
    // Code points, not bytes: the euro sign (byte 0x80) comes after alef (0xE0);
    // a blank name comes first. (Equal names: the scan below.)
    std::vector<CompanyEntry> table = {entry("\x80", "euro"), entry("\xE0", "alef"),
                                       entry("", "blank"), entry("z", "z")};
    SortCompanies(table, 0, 3);
    EXPECT_EQ(Paths(table), (std::vector<std::string>{"blank", "z", "alef", "euro"}));

    // Only the given positions move.
    table = {entry("z", "0"), entry("b", "1"), entry("a", "2"), entry("c", "3")};
    SortCompanies(table, 1, 2);
    EXPECT_EQ(Paths(table), (std::vector<std::string>{"0", "2", "1", "3"}));
    EXPECT_THROW(SortCompanies(table, 0, 4), Error);
}

TEST(CompaniesTest, ScanFindsTheCompanyDirectoriesJustBelowTheMainDirectory) {
    TempDir main;
    const auto& root = main.path();
    WriteNamed(root / "comp02", "אלפא");
    WriteNamed(root / "comp01", "בטא");
    WriteNamed(root / "deep" / "inner", "עמוק");
    WriteNamed(root / ".hidden", "נסתר");
    WriteNamed(root / "blank", ""); // kept in the table but not listed
    std::filesystem::create_directories(root / "empty");
    std::filesystem::create_directories(root / "upper");
    std::filesystem::copy_file(root / "comp01" / "adf.fix", root / "upper" / "ADF.FIX");
    std::filesystem::create_directories(root / "short");
    std::ofstream(root / "short" / "Adf.Fix", std::ios::binary) << "AB";
    std::ofstream(root / "ADF.FIX") << "not a company directory";

    std::string base = FromUtf8(Utf8(root.string()));
    std::vector<CompanyEntry> table = FindCompanies(base);
    ASSERT_EQ(table.size(), 5u);
    // Whole paths, however long, and names filled to 20 bytes.
    EXPECT_GT(base.size(), 30u);
    // comp01 and upper share a name; the sort leaves them in this order.
    EXPECT_EQ(Paths(table),
              (std::vector<std::string>{base + "/blank", base + "/short", base + "/comp02",
                                        base + "/upper", base + "/comp01"}));
    EXPECT_EQ(table[0].name, std::string(20, ' '));
    EXPECT_EQ(table[1].name, "AB" + std::string(18, ' '));
    EXPECT_EQ(ListedName(table[0]), "");
    EXPECT_EQ(U(ListedName(table[2])), "אלפא");
    EXPECT_EQ(U(ListedName(table[4])), "בטא");

    // A separator at the end is not doubled; a missing directory is an error.
    EXPECT_EQ(Paths(FindCompanies(base + "/")), Paths(table));
    EXPECT_EQ(FindCompanies(base + "/empty").size(), 0u);
    EXPECT_THAT([&] { FindCompanies(base + "/missing"); },
                ::testing::ThrowsMessage<Error>(::testing::HasSubstr("missing")));
}

TEST(CompaniesTest, DrivesAreTheMountPointsWithTheRootFirst) {
    std::string table = "sysfs /sys sysfs rw 0 0\n"
                        "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
                        "/dev/sda1 / ext4 rw 0 0\n"
                        "proc /proc proc rw 0 0\n"
                        "/dev/sdc1 /media/my\\040disk vfat rw 0 0\n"
                        "/dev/sdb1 /mnt/data ext4 rw 0 0\n"
                        "garbage\n"
                        "/dev/sdd1 /mnt/\xd7\x90 ext4 rw 0 0\n"
                        "udev /dev devtmpfs rw 0 0\n"
                        "tmpfs /dev/shm tmpfs rw 0 0\n"
                        "tmpfs /sys/fs/cgroup tmpfs ro 0 0\n"
                        "tmpfs /run tmpfs rw 0 0\n"
                        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                        "/dev/sde1 /run/media/me/USB vfat rw 0 0\n"
                        "tmpfs /tmp tmpfs rw 0 0\n"
                        "/dev/sdf1 /devices ext4 rw 0 0\n";
    EXPECT_EQ(MountPoints(table),
              (std::vector<std::string>{"/", "/devices", "/media/my disk", "/mnt/data", W("/mnt/א"),
                                        "/run/media/me/USB", "/tmp"}));
    EXPECT_EQ(MountPoints(""), std::vector<std::string>{"/"});
    EXPECT_EQ(SystemMountPoints().front(), "/");

    DriveListBox drives("PathDrive", {"/", "/mnt/data"});
    EXPECT_EQ(drives.Drive(), "/");
    drives.setDrive("/mnt/data");
    EXPECT_EQ(drives.ListIndex(), 1);
    EXPECT_THROW(drives.setDrive("c:"), Error);
    EXPECT_EQ(drives.Drive(), "/mnt/data");
}

TEST(CompaniesTest, TheDirectoryTreeShowsOnlyDirectoriesThatExist) {
    TempDir dir;
    std::ofstream(dir.path() / "file") << "x";
    DirListBox tree("MainDir");
    int changes = 0;
    Connection watching = tree.changed.connect([&] { ++changes; });
    tree.setPath(FromUtf8(Utf8(dir.str())));
    tree.setPath(FromUtf8(Utf8(dir.str())));
    EXPECT_EQ(changes, 1);
    for (std::string bad : {std::string(), dir.str() + "/missing", dir.str() + "/file"})
        EXPECT_THROW(tree.setPath(FromUtf8(Utf8(bad))), Error) << bad;
    EXPECT_EQ(tree.Path(), FromUtf8(Utf8(dir.str())));
}

// The account details window: what the account button shows and what each
// copy button puts on the clipboard.
// A clipboard that another program holds.
class BusyClipboard : public Clipboard {
public:
    void SetText(const std::string&) override { throw std::runtime_error("clipboard busy"); }
    std::string GetText() override { return {}; }
};

class AccDetailsFormTest : public ::testing::Test, protected test::CardDesk<AccDetailsForm> {
protected:
    // Shows the window for the account key and runs what the user does there.
    void show(const std::string& key, const std::function<void(AccDetailsForm&)>& user,
              Clipboard* board = nullptr, int16_t readingOrder = 0) {
        CardServices with{messages, settings, forms, board ? *board : clipboard,
                          browser,  clock,    files};
        Card card(with, state);
        card.setReadingOrder(readingOrder);
        card.SetCompDir(Variant(company.compPath()));
        card.txtAccountKey.setText(key);
        bool shown = false;
        forms.user = [&](AccDetailsForm& form) {
            shown = true;
            user(form);
        };
        card.Click("cmdAccount");
        EXPECT_TRUE(shown);
    }

    test::TestCompany company{R"({"accounts": [
    {"key": "1001", "phone": "03-1234567 054-7654321", "district": "מרכז", "details": "לקוח קבוע"},
    {"key": "1002", "phone": "", "district": "צפון"},
    {"key": "1003", "phone": "03-5551234", "district": "רמת גן 2",
     "details": "הנחה קבועה 5 אחוז על ברגים"}]})"};
};

TEST_F(AccDetailsFormTest, WithReadingOrderOnTheBoxesAndTheCopiesReadAsTyped) {
    show(
        "1003",
        [](AccDetailsForm& form) {
            EXPECT_EQ(U(form.txtPhone.Text()), "03-5551234");
            EXPECT_EQ(U(form.txtDistrict.Text()), "רמת גן 2");
            EXPECT_EQ(U(form.txtDetails.Text()), "הנחה קבועה 5 אחוז על ברגים");
            form.Click("cmdCopyText(1)");
        },
        nullptr, 1);
    EXPECT_EQ(U(clipboard.GetText()), "הנחה קבועה 5 אחוז על ברגים");
    show(
        "9999", [](AccDetailsForm& form) { EXPECT_EQ(U(form.txtPhone.Text()), "ריק"); }, nullptr,
        1);
}

TEST_F(AccDetailsFormTest, ASelectionIsCopiedAndOtherwiseTheWholeBox) {
    show("1001", [](AccDetailsForm& form) {
        EXPECT_EQ(U(form.txtDetails.Text()), "לקוח קבוע");
        EXPECT_EQ(U(form.txtDistrict.Text()), "מרכז");
        form.txtPhone.setSelStart(11);
        form.txtPhone.setSelLength(11);
        form.Click("cmdCopyText(0)");
        EXPECT_FALSE(form.Visible());
    });
    EXPECT_EQ(clipboard.GetText(), "054-7654321");
    show("1001", [](AccDetailsForm& form) {
        EXPECT_EQ(form.txtPhone.SelLength(), 0); // filled afresh: no selection left over
        form.Click("cmdCopyText(2)");
    });
    EXPECT_EQ(U(clipboard.GetText()), "מרכז");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(AccDetailsFormTest, AnEmptyBoxSaysSoAndKeepsTheWindowOpen) {
    clipboard.SetText("before");
    show("1002", [&](AccDetailsForm& form) {
        form.Click("cmdCopyText(0)");
        EXPECT_TRUE(form.Visible());
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(U(messages.shown()[0].title) + ": " + U(messages.shown()[0].text),
                  "שגיאה: לא נמצא טקסט להעתקה");
        form.txtDistrict.setText(""); // a box the user emptied
        form.cmdCopyText_Click(2);
        EXPECT_TRUE(form.Visible());
        EXPECT_THROW(form.cmdCopyText_Click(3), Error);
    });
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(clipboard.GetText(), "before");
}

TEST_F(AccDetailsFormTest, ABusyClipboardStillClosesTheWindow) {
    BusyClipboard busy;
    auto copy = [](AccDetailsForm& form) {
        form.Click("cmdCopyText(1)");
        EXPECT_FALSE(form.Visible());
    };
    show("1001", copy, &busy);
    EXPECT_TRUE(messages.shown().empty());
}

} // namespace
} // namespace dovrel
