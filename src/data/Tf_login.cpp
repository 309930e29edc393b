/*
 * Builds the login and change-password windows over the local connection of the global data module
 * dm. Tf_login hands each entry to its LoginLogic, which is bound to dm->db when the window is
 * constructed, so dm must exist by then. Tf_xgmm hands the old, new and confirmed entries to
 * ChangePassword::Change. On success each window stores the accepted password in
 * dm->LoginPassword, the in-memory value later handed to Change, and closes with accept.
 */
#include "Tf_login.h"

#include "Dialogs.h"
#include "Tdm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shared by both windows: a masked entry limited to 10 characters.
QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(10);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

Tf_login::Tf_login(QWidget* parent) : QDialog(parent), m_logic(dm->db)
{
    setObjectName(QStringLiteral("f_login"));
    setWindowTitle(QStringLiteral("系统登录"));
    setStyleSheet(QStringLiteral("Tf_login { background: white; }"));
    Label2 = new QLabel(QStringLiteral("欢迎使用----"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: blue;"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont big = Label3->font();
    big.setPixelSize(18);
    big.setBold(true);
    Label3->setFont(big);
    Label1 = new QLabel(QStringLiteral("登录密码"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Edit2 = passwordEdit(this, "Edit2");
    bok = new QPushButton(QStringLiteral("登录"), this);
    bok->setObjectName(QStringLiteral("bok"));
    bok->setDefault(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("×"));
    SpeedButton1->setAutoRaise(true);
    Label4 = new QLabel(QStringLiteral("个人主页"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label2);
    top->addStretch();
    top->addWidget(SpeedButton1);
    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(Edit2, 1);
    row->addWidget(bok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label3, 0, Qt::AlignCenter);
    layout->addSpacing(12);
    layout->addLayout(row);
    layout->addWidget(Label4, 0, Qt::AlignRight);
    resize(360, 170);

    // The button and Enter in the entry both run the same login attempt.
    connect(bok, &QPushButton::clicked, this, &Tf_login::bokClick);
    connect(Edit2, &QLineEdit::returnPressed, this, &Tf_login::bokClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tf_login::SpeedButton1Click);
}

void Tf_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void Tf_login::FormShow()
{
    // Reset on every show, so tag() reads 1 only after a success during the latest showing.
    m_tag = 0;
    Label3->setText(QStringLiteral("岫禾桌面记事本提醒网址管理"));
    setWindowTitle(QStringLiteral("系统登录") + QStringLiteral("--ver") + QStringLiteral("1.12"));
    Edit2->setFocus();
}

void Tf_login::bokClick()
{
    // Attempt takes the entry by pointer and may change it; the result is written back to the
    // entry and, on success, is what gets stored.
    QString typed = Edit2->text();
    QString error;
    const LoginLogic::Result r = m_logic.Attempt(&typed, &error);
    Edit2->setText(typed);
    switch (r) {
    case LoginLogic::Result::TooManyAttempts:
        // When m_logic reports too many attempts the window is rejected rather than left open.
        Ui::warning(QStringLiteral("登录次数超过3次,退出!"), this);
        reject();
        return;
    case LoginLogic::Result::DatabaseError:
        // The engine's message follows after a carriage return; the window stays open for another
        // try.
        Ui::warning(QStringLiteral("数据表打开失败!\r") + error, this);
        return;
    case LoginLogic::Result::WrongPassword:
        Ui::warning(QStringLiteral("密码错误!"), this);
        return;
    case LoginLogic::Result::Success:
        // Stored and tag set before accept, so a caller reading tag() after the dialog returns
        // sees 1; the confirmation is shown afterwards with no parent, as this window is already
        // closing.
        dm->LoginPassword = typed;
        m_tag = 1;
        accept();
        Ui::info(QStringLiteral("登陆成功!"));
        return;
    }
}

void Tf_login::SpeedButton1Click()
{
    reject();
}

Tf_xgmm::Tf_xgmm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_xgmm"));
    setWindowTitle(QStringLiteral("登录密码修改"));
    auto* box = new QGroupBox(QStringLiteral("修改密码"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = passwordEdit(box, "Edit1");
    Edit2 = passwordEdit(box, "Edit2");
    Edit3 = passwordEdit(box, "Edit3");
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("原 密 码"), Edit1);
    form->addRow(QStringLiteral("新 密 码"), Edit2);
    form->addRow(QStringLiteral("确认新密码"), Edit3);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    // Enter moves from the old entry to the new one, then to the confirmation, and from there
    // submits; qOverload<> picks the argument-free setFocus.
    connect(Edit1, &QLineEdit::returnPressed, Edit2, qOverload<>(&QWidget::setFocus));
    connect(Edit2, &QLineEdit::returnPressed, Edit3, qOverload<>(&QWidget::setFocus));
    connect(Edit3, &QLineEdit::returnPressed, this, &Tf_xgmm::BitBtn1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tf_xgmm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

void Tf_xgmm::BitBtn1Click()
{
    // Passed by pointer: Change may alter the new password, and the altered value is the one kept
    // in memory on success.
    QString newPassword = Edit2->text();
    QString error;
    // Change receives the in-memory login password along with the typed old one.
    switch (ChangePassword::Change(dm->db, dm->LoginPassword, Edit1->text(), &newPassword, Edit3->text(), &error)) {
    // Every failure keeps the window open with the entries as typed.
    case ChangePassword::Result::Mismatch: Ui::warning(QStringLiteral("新密码不一致!"), this); return;
    case ChangePassword::Result::WrongOld: Ui::warning(QStringLiteral("原密码输入错误!"), this); return;
    case ChangePassword::Result::SaveFailed: Ui::warning(QStringLiteral("存盘失败!\r") + error, this); return;
    case ChangePassword::Result::Success:
        Ui::info(QStringLiteral("密码修改成功,请牢记新密码!"), this);
        dm->LoginPassword = newPassword;
        accept();
        return;
    }
}
