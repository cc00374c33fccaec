#pragma once

#include "app/export/OpenFormatExport.h"

#include <QDialog>

class QLineEdit;

namespace dovrel {

// The open format's dialog (ממשק פתוח): the business's VAT id, the range of
// dates (both may stay empty: every document) and the folder under which
// OPENFRMT is made, chosen from the folders of the computer.
class OpenFormatDialog : public QDialog {
    Q_OBJECT

public:
    explicit OpenFormatDialog(QWidget* parent = nullptr);

    OpenFormatRequest request() const;
    QString folder() const;
    void setFolder(const QString& folder);

private:
    void chooseFolder();

    QLineEdit* vatId_;
    QLineEdit* from_;
    QLineEdit* to_;
    QLineEdit* folder_;
};

} // namespace dovrel
