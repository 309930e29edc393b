#pragma once

#include "TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The find dialog "查询", searching in one editor. It stays open beside the
// editor; a search that finds nothing shows nothing.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    FindDialog(QTextEdit* editor, QWidget* parent);

    // Opens (or brings forward) the dialog with the search text.
    void start(const QString& text);

    QLineEdit* findEdit;
    QCheckBox* matchCaseBox;
    QCheckBox* wholeWordBox;
    QRadioButton* upButton;
    QRadioButton* downButton;
    QPushButton* findNextButton;

public slots:
    // Selects the next occurrence of the search text; false when there is none.
    bool findNext();

protected:
    SearchOptions options() const;
    QTextEdit* m_editor;
};
