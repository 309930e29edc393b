#include "ReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReplaceDialog::ReplaceDialog(QTextEdit* editor, QWidget* parent) : FindDialog(editor, parent)
{
    setObjectName(QStringLiteral("ReplaceDialog1"));
    setWindowTitle(QStringLiteral("替换"));
    e_replace = new QLineEdit(this);
    e_replace->setObjectName(QStringLiteral("e_replace"));
    b_replace = new QPushButton(QStringLiteral("替换"), this);
    b_replaceAll = new QPushButton(QStringLiteral("全部替换"), this);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->addWidget(new QLabel(QStringLiteral("替换为:"), this), 1, 0);
    grid->addWidget(e_replace, 1, 1);
    grid->addWidget(b_replace, 2, 2);
    grid->addWidget(b_replaceAll, 3, 2);
    // "取消" moves below the replace buttons.
    if (QLayoutItem* cancel = grid->itemAtPosition(1, 2)) {
        QWidget* w = cancel->widget();
        grid->removeWidget(w);
        grid->addWidget(w, 4, 2);
    }
    connect(b_replace, &QPushButton::clicked, this, &ReplaceDialog::replace);
    connect(b_replaceAll, &QPushButton::clicked, this, &ReplaceDialog::replaceAll);
}

void ReplaceDialog::start(const QString& text, const QString& replacement)
{
    e_replace->setText(replacement);
    FindDialog::start(text);
}

bool ReplaceDialog::replace()
{
    return replaceNext(m_editor, e_find->text(), e_replace->text(), options());
}

int ReplaceDialog::replaceAll()
{
    return ::replaceAll(m_editor, e_find->text(), e_replace->text(), options());
}
