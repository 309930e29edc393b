#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The change-password window: the old password, the new one twice.
class ChangePasswordDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit ChangePasswordDialog(QWidget* parent = nullptr);

    QLineEdit* oldPasswordEdit() const { return m_oldPasswordEdit; }
    QLineEdit* newPasswordEdit() const { return m_newPasswordEdit; }
    QLineEdit* confirmPasswordEdit() const { return m_confirmPasswordEdit; }

    // "确认": checks the entries and stores the new password.
    void confirmChange();

private:
    QLineEdit* m_oldPasswordEdit = nullptr;
    QLineEdit* m_newPasswordEdit = nullptr;
    QLineEdit* m_confirmPasswordEdit = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};
