/*
 * Extends the find dialog with a replacement line and two buttons, placed into the grid that
 * FindDialog's constructor has already built. replace and replaceAll pass the find text, the
 * replacement text and the inherited options to the free functions replaceNext and ::replaceAll.
 */
#include "ReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReplaceDialog::ReplaceDialog(QTextEdit* editor, QWidget* parent) : FindDialog(editor, parent)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("替换"));
    replaceEdit = new QLineEdit(this);
    replaceEdit->setObjectName(QStringLiteral("e_replace"));
    replaceButton = new QPushButton(QStringLiteral("替换"), this);
    replaceAllButton = new QPushButton(QStringLiteral("全部替换"), this);
    // The cast relies on FindDialog's constructor having given the dialog a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(new QLabel(QStringLiteral("替换为:"), this), 1, 0);
    grid->addWidget(replaceEdit, 1, 1);
    grid->addWidget(replaceButton, 2, 2);
    grid->addWidget(replaceAllButton, 3, 2);
    // "取消" moves below the replace buttons.
    if (QLayoutItem* cancel = grid->itemAtPosition(1, 2)) {
        QWidget* w = cancel->widget();
        grid->removeWidget(w);
        grid->addWidget(w, 4, 2);
    }
    connect(replaceButton, &QPushButton::clicked, this, &ReplaceDialog::replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
}

void ReplaceDialog::start(const QString& text, const QString& replacement)
{
    // The replacement is filled in before FindDialog::start shows the window.
    replaceEdit->setText(replacement);
    FindDialog::start(text);
}

bool ReplaceDialog::replace()
{
    return replaceNext(m_editor, findEdit->text(), replaceEdit->text(), options());
}

int ReplaceDialog::replaceAll()
{
    // The leading :: calls the free function rather than this slot, which has the same name.
    return ::replaceAll(m_editor, findEdit->text(), replaceEdit->text(), options());
}
