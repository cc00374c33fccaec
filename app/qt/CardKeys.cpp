#include "app/qt/CardKeys.h"

#include "app/qt/CardWidget.h"
#include "app/qt/FocusRing.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace dovrel {

CardKeys::CardKeys(CardWidget& widget)
    : QObject(&widget), widget_(widget), ring_(new FocusRing(&widget)) {
    bindSearchBoxes();
    bindNavigation();
    orderOptionRows();
}

// The design lists the controls of the option rows from left to right, and
// Tab follows it unless told otherwise. A row of options is a check box and
// every control Tab reaches whose vertical centre lies within the check box's
// height (its text box, its list, the other check boxes beside it). The rows
// are taken top first, each from its right-most control to its left-most,
// where the first of them stood in the Tab order; the other controls keep
// their order.
void CardKeys::orderOptionRows() {
    std::vector<QWidget*> chain;
    for (QWidget* next = widget_.nextInFocusChain(); next != &widget_;
         next = next->nextInFocusChain()) {
        if (!widget_.isAncestorOf(next))
            break;
        if ((next->focusPolicy() & Qt::TabFocus) != 0 && next->parentWidget() == &widget_)
            chain.push_back(next);
    }
    struct Row {
        int top, bottom;
        std::vector<QWidget*> members;
    };
    std::vector<Row> rows;
    auto rowOf = [&rows](const QWidget* widget) -> Row* {
        int centre = widget->geometry().center().y();
        for (Row& row : rows)
            if (centre >= row.top && centre <= row.bottom)
                return &row;
        return nullptr;
    };
    for (QWidget* widget : chain)
        if (qobject_cast<QCheckBox*>(widget) != nullptr && rowOf(widget) == nullptr)
            rows.push_back({widget->geometry().top(), widget->geometry().bottom(), {}});
    if (rows.empty())
        return;
    for (QWidget* widget : chain)
        if (Row* row = rowOf(widget))
            row->members.push_back(widget);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.top < b.top; });
    std::vector<QWidget*> options;
    for (Row& row : rows) {
        std::stable_sort(row.members.begin(), row.members.end(),
                         [](const QWidget* a, const QWidget* b) {
                             return a->geometry().right() > b->geometry().right();
                         });
        options.insert(options.end(), row.members.begin(), row.members.end());
    }
    std::vector<QWidget*> order;
    bool placed = false;
    for (QWidget* widget : chain) {
        if (std::find(options.begin(), options.end(), widget) == options.end()) {
            order.push_back(widget);
        } else if (!placed) {
            order.insert(order.end(), options.begin(), options.end());
            placed = true;
        }
    }
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void CardKeys::bindSearchBoxes() {
    struct Search {
        const char* box;
        const char* label;
        bool single; // the label answers a single click
    };
    static const Search searches[] = {{"txtAccountKey", "Label1", false},
                                      {"txtReference1", "LblReference1", false},
                                      {"txtCustomerName", "Label2", false},
                                      {"txtDetails", "lblDetails", true},
                                      {"txtItemKey", "lblItemKey", false}};
    for (const Search& search : searches) {
        auto* box = qobject_cast<QLineEdit*>(widget_.widgetFor(search.box));
        if (box == nullptr)
            continue;
        connect(box, &QLineEdit::returnPressed, this, [this, search] {
            Card& card = widget_.card();
            std::string label = search.label;
            widget_.runForUser([&card, label, single = search.single] {
                if (single)
                    card.Click(label);
                else
                    card.DblClick(label);
            });
        });
    }
}

// The keys are taken before the focused widget sees them, so a text box
// or a list does not use them for itself.
void CardKeys::bindNavigation() {
    for (QWidget* child : widget_.findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

const char* CardKeys::NavigationButton(const QKeyEvent& key) {
    Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_PageUp)
        return "PrevButt";
    if (modifiers == Qt::NoModifier && key.key() == Qt::Key_PageDown)
        return "NextButt";
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_Home)
        return "FirstButt";
    if (modifiers == Qt::ControlModifier && key.key() == Qt::Key_End)
        return "LastButt";
    return nullptr;
}

void CardKeys::press(const std::string& name) {
    auto* button = qobject_cast<QToolButton*>(widget_.widgetFor(name));
    if (button == nullptr || !button->isEnabled())
        return;
    if (button->focusPolicy() != Qt::NoFocus)
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
}

void CardKeys::focusFirst() {
    for (QWidget* next = widget_.nextInFocusChain(); next != &widget_;
         next = next->nextInFocusChain()) {
        if (!widget_.isAncestorOf(next))
            break;
        // A text box, not a list: the document-type list starts the browse
        // over when it loses the focus, so the first key would lose the place.
        if (qobject_cast<QLineEdit*>(next) != nullptr &&
            (next->focusPolicy() & Qt::TabFocus) != 0 && next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool CardKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (const char* button = NavigationButton(*key)) {
        // Claimed as an override, so no shortcut takes it; pressed once.
        if (event->type() == QEvent::ShortcutOverride)
            event->accept();
        else
            press(button);
        return event->type() == QEvent::KeyPress;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (event->type() != QEvent::KeyPress || button == nullptr ||
        (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    button->click();
    return true;
}

} // namespace dovrel
