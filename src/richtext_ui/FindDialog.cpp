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
    e_find = new QLineEdit(this);
    e_find->setObjectName(QStringLiteral("e_find"));
    ck_case = new QCheckBox(QStringLiteral("区分大小写"), this);
    ck_word = new QCheckBox(QStringLiteral("全字匹配"), this);
    rb_up = new QRadioButton(QStringLiteral("向上"), this);
    rb_down = new QRadioButton(QStringLiteral("向下"), this);
    rb_down->setChecked(true);
    b_next = new QPushButton(QStringLiteral("查找下一个"), this);
    b_next->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("查找内容:"), this), 0, 0);
    grid->addWidget(e_find, 0, 1);
    grid->addWidget(b_next, 0, 2);
    grid->addWidget(cancel, 1, 2);
    auto* opts = new QHBoxLayout;
    opts->addWidget(ck_case);
    opts->addWidget(ck_word);
    opts->addWidget(rb_up);
    opts->addWidget(rb_down);
    grid->addLayout(opts, 3, 0, 1, 2);

    connect(b_next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::start(const QString& text)
{
    e_find->setText(text);
    show();
    raise();
    activateWindow();
}

SearchOptions FindDialog::options() const
{
    SearchOptions o;
    o.matchCase = ck_case->isChecked();
    o.wholeWord = ck_word->isChecked();
    o.backward = rb_up->isChecked();
    return o;
}

bool FindDialog::findNext()
{
    return ::findNext(m_editor, e_find->text(), options());
}
