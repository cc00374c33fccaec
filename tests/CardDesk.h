#pragma once

// A Card on test services: recorders, fixed values, forms shown to a script,
// for the tests of the control and of what it hosts.

#include "TestCompany.h"
#include "control/Card.h"
#include "platform/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dovrel::test {

// A Card on a private module state, with a message box that records, reading
// a company written from a description.
class CardFixture : public ::testing::Test {
protected:
    static constexpr int16_t kDeliveryRow = 13; // type 20, ISHP.FIX

    void SetUp() override { card = std::make_unique<Card>(messages, state); }
    void write(const nlohmann::json& description) {
        company = std::make_unique<TestCompany>(description.dump());
    }
    // Reads with the card's own search, as the host does.
    int32_t read(std::string direction, int16_t row = kDeliveryRow,
                 std::string fromDate = "01/01/1980") {
        return card->ReadStock(company->compPath(), row, card->PubSearchBy, card->PubSearchValue,
                               direction, fromDate);
    }
    std::string box(const TextBox& b) const { return U(b.Text()); }
    std::string cell(int row, int col) const { return U(card->DocLines.TextMatrix(row, col)); }
    std::vector<std::string> gridRow(int row) const {
        std::vector<std::string> cells;
        for (int col = 0; col < card->DocLines.Cols(); ++col)
            cells.push_back(cell(row, col));
        return cells;
    }
    std::string lastMessage() const {
        return messages.shown().empty() ? std::string() : U(messages.shown().back().text);
    }

    ModuleState state;
    RecordedMessages messages;
    std::unique_ptr<Card> card;
    std::unique_ptr<TestCompany> company;
};

// Shows a form and runs what the user does while it is open; then the window
// closes as its close button would.
template <class F = Form> class ScriptedForms : public FormPresenter {
public:
    void ShowModal(Form& form) override {
        names.push_back(form.name());
        form.Show();
        if (user)
            user(dynamic_cast<F&>(form));
        if (form.Visible())
            form.QueryClose();
    }
    std::function<void(F&)> user;
    std::vector<std::string> names; // of the forms shown, in order
};

// What a Card is started with: recorders and fixed values, forms shown to a script.
template <class F = Form> struct CardDesk {
    RecordedMessages messages;
    MemorySettingsStore settings;
    ScriptedForms<F> forms;
    MemoryClipboard clipboard;
    RecordingBrowser browser;
    FixedClock clock{{2026, 12, 6}};
    FileAccess files;
    CardServices services{messages, settings, forms, clipboard, browser, clock, files};
    ModuleState state;

    // A Card on these services, started as a host starts it.
    std::unique_ptr<Card> started(ModuleState& on, Container* container = nullptr) {
        auto card = std::make_unique<Card>(services, on);
        card->UserControl_InitProperties(container);
        return card;
    }
    // The messages shown since the last look, as "title: text".
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const RecordedMessages::Shown& m : messages.take())
            texts.push_back(m.title.str() + ": " + m.text.str());
        return texts;
    }
};

} // namespace dovrel::test
