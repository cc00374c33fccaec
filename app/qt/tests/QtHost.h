#pragma once

// The Qt tests' viewer: its services, and the control as a widget.

#include "app/qt/CardObject.h"
#include "app/qt/CardWidget.h"
#include "app/qt/QtBrowser.h"
#include "app/qt/QtFormPresenter.h"
#include "app/qt/QtMessages.h"
#include "app/qt/QtText.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

#include "TestCompany.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dovrel::test {

// One message box as the test saw it, texts in UTF-8.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::LayoutDirection direction;
    QStringList buttonTexts;
};

// The viewer's services on a private module state, each one a test can
// watch: message boxes and forms answered by the test, clipboard and
// settings in memory, the browser's address kept.
class QtServices : public ::testing::Test {
protected:
    void SetUp() override {
        messages.setRunner([this](QMessageBox& box) {
            seeBox(box);
            return answer;
        });
        browser.setOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        forms.setRunner([this](FormDialog& dialog) {
            if (workForm)
                workForm(dialog);
        });
    }
    void seeBox(const QMessageBox& box) {
        QStringList texts;
        for (QAbstractButton* button : box.buttons())
            texts.push_back(button->text().remove('&'));
        boxes.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                         box.layoutDirection(), texts});
    }
    // Types the text into a widget key by key, Hebrew letters included.
    static void type(QWidget* target, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        }
    }
    // Replaces a text box's text as a user would: everything selected, then typed.
    static void retype(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        type(box, text);
    }

    ModuleState state;
    QtMessages messages;
    MemorySettingsStore settings;
    QtFormPresenter forms{messages};
    MemoryClipboard clipboard;
    QtBrowser browser;
    FixedClock clock{CivilDate{2024, 3, 20}};
    FileAccess files;
    CardServices services{messages, settings, forms, clipboard, browser, clock, files};

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::vector<SeenBox> boxes;
    std::vector<QUrl> opened;
    std::function<void(FormDialog&)> workForm;
};

// A viewer control as dovrel-viewer starts it, with those services.
class QtHost : public QtServices {
protected:
    void SetUp() override {
        QtServices::SetUp();
        widget = std::make_unique<CardWidget>(services, state);
        messages.setInputHold(&widget->inputHold());
        forms.setInputHold(&widget->inputHold());
        object = std::make_unique<CardObject>(*widget);
        widget->runForUser([this] { widget->card().UserControl_InitProperties(nullptr); });
        widget->show();
        widget->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(widget.get()));
    }
    void TearDown() override {
        object.reset();
        widget.reset();
    }

    Card& card() { return widget->card(); }
    template <typename W = QWidget> W* find(const std::string& name) {
        auto* found = qobject_cast<W*>(widget->widgetFor(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const std::string& name) {
        QTest::mouseClick(widget->widgetFor(name), Qt::LeftButton);
    }
    void doubleClick(const std::string& name) {
        QTest::mouseDClick(widget->widgetFor(name), Qt::LeftButton);
    }

    std::unique_ptr<CardWidget> widget;
    std::unique_ptr<CardObject> object;
};

inline QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Where each character of a text stands when it is laid out in one line of
// a right-to-left paragraph, as the status bar and the boxes lay it out:
// the x of the cursor before it.
inline std::vector<qreal> RightToLeftPlaces(const QString& text) {
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<qreal> places;
    for (int i = 0; i < text.size(); ++i)
        places.push_back(line.cursorToX(i));
    return places;
}

} // namespace dovrel::test
