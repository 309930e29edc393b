#pragma once

#include "FindDialog.h"

class QLineEdit;
class QPushButton;

// The replace dialog "替换".
class ReplaceDialog final : public FindDialog
{
    Q_OBJECT

public:
    ReplaceDialog(QTextEdit* editor, QWidget* parent);

    void start(const QString& text, const QString& replacement);

    QLineEdit* replaceEdit;
    QPushButton* replaceButton;
    QPushButton* replaceAllButton;

public slots:
    // Replaces the selected occurrence, then selects the next one; false when
    // there is none.
    bool replace();
    // Replaces every occurrence; returns how many were replaced.
    int replaceAll();
};
