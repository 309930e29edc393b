#pragma once

#include "LoginPassword.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login window: one password entry; the first login on an empty table
// sets the password. loggedIn() is true after a successful login.
class LoginDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(QWidget* parent = nullptr);
    bool loggedIn() const { return m_loggedIn; }
    int attempts() const { return m_logic.attempts(); }

    QLineEdit* passwordEdit() const { return m_passwordEdit; }

    // What the window does each time it is shown: title, greeting, focus.
    void prepareForShow();
    void attemptLogin();
    void giveUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_greeting = nullptr;
    QLabel* m_programTitle = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_loginButton = nullptr;
    QToolButton* m_closeButton = nullptr;
    QLabel* m_homePageLink = nullptr;
    LoginLogic m_logic;
    bool m_loggedIn = false;
};
