/*
 * Builds the login window and drives login attempts through a LoginLogic bound to
 * programDatabase() at construction. Each showing resets the logged-in flag and refreshes the
 * titles and focus. The button and Enter in the entry both call attemptLogin, which passes the
 * entry by pointer, writes back whatever the logic leaves in it and then reacts to the result. Too
 * many attempts or the close button reject the window; a success stores the password in
 * dm->loginPassword, sets the flag and accepts.
 */
#include "LoginDialog.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "EnterKey.h"
#include "PasswordEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent), m_logic(programDatabase())
{
    setObjectName(QStringLiteral("f_login"));
    setWindowTitle(QStringLiteral("系统登录"));
    setStyleSheet(QStringLiteral("LoginDialog { background: white; }"));
    m_greeting = new QLabel(QStringLiteral("欢迎使用----"), this);
    m_greeting->setObjectName(QStringLiteral("Label2"));
    m_greeting->setStyleSheet(QStringLiteral("color: blue;"));
    m_programTitle = new QLabel(this);
    m_programTitle->setObjectName(QStringLiteral("Label3"));
    QFont big = m_programTitle->font();
    big.setPixelSize(18);
    big.setBold(true);
    m_programTitle->setFont(big);
    m_passwordLabel = new QLabel(QStringLiteral("登录密码"), this);
    m_passwordLabel->setObjectName(QStringLiteral("Label1"));
    m_passwordLabel->setStyleSheet(QStringLiteral("color: red;"));
    m_passwordEdit = makePasswordEdit(this, "Edit2");
    m_loginButton = new QPushButton(QStringLiteral("登录"), this);
    m_loginButton->setObjectName(QStringLiteral("bok"));
    m_loginButton->setDefault(true);
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setAutoRaise(true);
    m_homePageLink = new QLabel(QStringLiteral("个人主页"), this);
    m_homePageLink->setObjectName(QStringLiteral("Label4"));
    // There is no home page to open: plain text, not a link that does nothing.
    m_homePageLink->setStyleSheet(QStringLiteral("color: gray;"));

    auto* top = new QHBoxLayout;
    top->addWidget(m_greeting);
    top->addStretch();
    top->addWidget(m_closeButton);
    auto* row = new QHBoxLayout;
    row->addWidget(m_passwordLabel);
    row->addWidget(m_passwordEdit, 1);
    row->addWidget(m_loginButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_programTitle, 0, Qt::AlignCenter);
    layout->addSpacing(12);
    layout->addLayout(row);
    layout->addWidget(m_homePageLink, 0, Qt::AlignRight);
    resize(360, 170);

    connect(m_loginButton, &QPushButton::clicked, this, &LoginDialog::attemptLogin);
    Ui::onEnter(m_passwordEdit, [this] { attemptLogin(); });
    connect(m_closeButton, &QToolButton::clicked, this, &LoginDialog::giveUp);
}

void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    prepareForShow();
}

void LoginDialog::prepareForShow()
{
    // Cleared on every showing, so loggedIn() reflects only the latest one.
    m_loggedIn = false;
    m_programTitle->setText(QStringLiteral("岫禾桌面记事本提醒网址管理"));
    setWindowTitle(QStringLiteral("系统登录") + QStringLiteral("--ver") + QStringLiteral("1.12"));
    m_passwordEdit->setFocus();
}

void LoginDialog::attemptLogin()
{
    QString typed = m_passwordEdit->text();
    QString error;
    const LoginLogic::Result r = m_logic.attempt(&typed, &error);
    // Written back before any message, so the entry shows what the logic left in it.
    m_passwordEdit->setText(typed);
    switch (r) {
    case LoginLogic::Result::TooManyAttempts:
        Ui::warning(QStringLiteral("登录次数超过3次,退出!"), this);
        reject();
        return;
    // A storage error or a wrong password leaves the window open for another try.
    case LoginLogic::Result::DatabaseError:
        Ui::warning(QStringLiteral("数据表打开失败!\r") + error, this);
        return;
    case LoginLogic::Result::WrongPassword:
        Ui::warning(QStringLiteral("密码错误!"), this);
        return;
    case LoginLogic::Result::Success:
        // Password and flag are set before accept, so a caller checking loggedIn() after the
        // dialog returns sees true; the confirmation then appears with no parent.
        dm->loginPassword = typed;
        m_loggedIn = true;
        accept();
        Ui::info(QStringLiteral("登陆成功!"));
        return;
    }
}

// Same outcome as closing the window: rejected, and loggedIn() stays false.
void LoginDialog::giveUp()
{
    reject();
}
