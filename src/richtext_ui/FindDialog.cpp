/*
 * Builds a modeless find dialog for one editor and passes each "查找下一个" click to the free function
 * ::findNext, with the typed text and the options read from the check boxes and direction buttons.
 * The constructor lays out a grid whose cells ReplaceDialog later fills. It leaves rows 1 and 2 of
 * columns 0 and 1 free, puts cancel at row 1, column 2, and puts the options at row 3. start fills
 * in the text and brings the window forward.
 */
#include "FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QTextEdit* editor, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("查询"));
    setModal(false);
    findEdit = new QLineEdit(this);
    findEdit->setObjectName(QStringLiteral("e_find"));
    matchCaseBox = new QCheckBox(QStringLiteral("区分大小写"), this);
    wholeWordBox = new QCheckBox(QStringLiteral("全字匹配"), this);
    upButton = new QRadioButton(QStringLiteral("向上"), this);
    downButton = new QRadioButton(QStringLiteral("向下"), this);
    // Searching downward is the default, so options().backward stays false until "向上" is picked.
    downButton->setChecked(true);
    findNextButton = new QPushButton(QStringLiteral("查找下一个"), this);
    findNextButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("查找内容:"), this), 0, 0);
    grid->addWidget(findEdit, 0, 1);
    grid->addWidget(findNextButton, 0, 2);
    grid->addWidget(cancel, 1, 2);
    auto* opts = new QHBoxLayout;
    opts->addWidget(matchCaseBox);
    opts->addWidget(wholeWordBox);
    opts->addWidget(upButton);
    opts->addWidget(downButton);
    // The options row spans columns 0 and 1 of row 3, which leaves the cells of column 2 below the
    // find button free for more buttons.
    grid->addLayout(opts, 3, 0, 1, 2);

    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::start(const QString& text)
{
    findEdit->setText(text);
    show();
    raise();
    activateWindow();
}

SearchOptions FindDialog::options() const
{
    SearchOptions o;
    o.matchCase = matchCaseBox->isChecked();
    o.wholeWord = wholeWordBox->isChecked();
    // Only upButton is read: the two radio buttons share a parent and so exclude each other, and
    // "down" is simply not "up".
    o.backward = upButton->isChecked();
    return o;
}

bool FindDialog::findNext()
{
    // The leading :: calls the free search function rather than this slot, which has the same
    // name.
    return ::findNext(m_editor, findEdit->text(), options());
}
