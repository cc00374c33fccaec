/*
 * Builds a right-to-left dialog that asks for a VAT id, a date range and a target folder, with a
 * browse button that opens a folder chooser. Callers read request() and folder() after the dialog
 * returns; OK and Cancel map to accept and reject.
 */
#include "app/qt/OpenFormatDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace dovrel {

namespace {

// Literals in this file are UTF-8 source text.
QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Returns the box's text as UTF-8 bytes, with no code page 1255 conversion.
std::string Text(const QLineEdit* box) {
    return box->text().toUtf8().toStdString();
}

} // namespace

OpenFormatDialog::OpenFormatDialog(QWidget* parent)
    : QDialog(parent), vatId_(new QLineEdit(this)), from_(new QLineEdit(this)),
      to_(new QLineEdit(this)), folder_(new QLineEdit(this)) {
    setWindowTitle(Q("ממשק פתוח"));
    setLayoutDirection(Qt::RightToLeft);
    // Object names let each box be found by name.
    vatId_->setObjectName("VatId");
    from_->setObjectName("FromDate");
    to_->setObjectName("ToDate");
    folder_->setObjectName("Folder");
    // Only the length is bounded; the digits themselves are not checked here.
    vatId_->setMaxLength(9);
    for (QLineEdit* date : {from_, to_}) {
        date->setPlaceholderText(Q("DD/MM/YYYY"));
        // Ten characters fit the DD/MM/YYYY pattern, but the dates are not validated here.
        date->setMaxLength(10);
    }
    // Starts at the home folder until setFolder or the browse button changes it.
    folder_->setText(QDir::homePath());
    auto* browse = new QPushButton(Q("עיון..."), this);
    connect(browse, &QPushButton::clicked, this, &OpenFormatDialog::chooseFolder);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse);

    // Passing this installs the form layout as the dialog's own layout.
    auto* form = new QFormLayout(this);
    form->addRow(Q("מספר עוסק מורשה:"), vatId_);
    form->addRow(Q("מתאריך:"), from_);
    form->addRow(Q("עד תאריך:"), to_);
    form->addRow(Q("שמירה בתיקייה:"), folderRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

OpenFormatRequest OpenFormatDialog::request() const {
    // The folder is not part of the request and is read separately through folder().
    return {Text(vatId_), Text(from_), Text(to_)};
}

QString OpenFormatDialog::folder() const {
    return folder_->text();
}

void OpenFormatDialog::setFolder(const QString& folder) {
    folder_->setText(folder);
}

void OpenFormatDialog::chooseFolder() {
    QString chosen = QFileDialog::getExistingDirectory(this, Q("שמירה בתיקייה"), folder_->text());
    // A cancelled chooser returns an empty string, and the previous folder stays.
    if (!chosen.isEmpty())
        folder_->setText(chosen);
}

} // namespace dovrel
