/*
 * Builds the change-password window and submits it to ChangePassword::change against the program
 * database. The three entries are chained by Enter, focus moving from old to new to confirmation,
 * with Enter in the last one doing what the confirm button does. Object names match those Tf_xgmm
 * uses (f_xgmm, Edit1 to Edit3, BitBtn1, BitBtn2), so look-ups by name find the same widgets. On
 * success the new password, as change leaves it, replaces dm->loginPassword and the window
 * accepts; every failure warns and leaves it open.
 */
#include "ChangePasswordDialog.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "EnterKey.h"
#include "LoginPassword.h"
#include "PasswordEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_xgmm"));
    setWindowTitle(QStringLiteral("登录密码修改"));
    auto* box = new QGroupBox(QStringLiteral("修改密码"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    m_oldPasswordEdit = makePasswordEdit(box, "Edit1");
    m_newPasswordEdit = makePasswordEdit(box, "Edit2");
    m_confirmPasswordEdit = makePasswordEdit(box, "Edit3");
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("原 密 码"), m_oldPasswordEdit);
    form->addRow(QStringLiteral("新 密 码"), m_newPasswordEdit);
    form->addRow(QStringLiteral("确认新密码"), m_confirmPasswordEdit);
    m_confirmButton = new QPushButton(QStringLiteral("确认"), this);
    m_confirmButton->setObjectName(QStringLiteral("BitBtn1"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("BitBtn2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirmButton);
    buttons->addWidget(m_exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);

    Ui::onEnter(m_oldPasswordEdit, [this] { m_newPasswordEdit->setFocus(); });
    Ui::onEnter(m_newPasswordEdit, [this] { m_confirmPasswordEdit->setFocus(); });
    Ui::onEnter(m_confirmPasswordEdit, [this] { confirmChange(); });
    connect(m_confirmButton, &QPushButton::clicked, this, &ChangePasswordDialog::confirmChange);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    m_oldPasswordEdit->setFocus();
}

void ChangePasswordDialog::confirmChange()
{
    // Passed by pointer because change may rewrite it; the rewritten text is what gets stored.
    QString newPassword = m_newPasswordEdit->text();
    QString error;
    switch (ChangePassword::change(programDatabase(), dm->loginPassword, m_oldPasswordEdit->text(),
                                   &newPassword, m_confirmPasswordEdit->text(), &error)) {
    case ChangePassword::Result::Mismatch:
        Ui::warning(QStringLiteral("新密码不一致!"), this);
        return;
    case ChangePassword::Result::WrongOld:
        Ui::warning(QStringLiteral("原密码输入错误!"), this);
        return;
    case ChangePassword::Result::SaveFailed:
        // The storage error text follows a carriage return.
        Ui::warning(QStringLiteral("存盘失败!\r") + error, this);
        return;
    case ChangePassword::Result::Success:
        // The message is shown before the in-memory password changes and the window closes.
        Ui::info(QStringLiteral("密码修改成功,请牢记新密码!"), this);
        dm->loginPassword = newPassword;
        accept();
        return;
    }
}
