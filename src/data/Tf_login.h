#pragma once

#include "LoginPassword.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The login window: one password entry; the first login on an empty table
// sets the password. tag() is 1 after a successful login.
class Tf_login final : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_login(QWidget* parent = nullptr);
    int tag() const { return m_tag; }

    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* bok = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label4 = nullptr;

    void FormShow();
    void bokClick();
    void SpeedButton1Click();
    int Attempts() const { return m_logic.Attempts(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LoginLogic m_logic;
    int m_tag = 0;
};

// The change-password window.
class Tf_xgmm final : public QDialog
{
    Q_OBJECT

public:
    explicit Tf_xgmm(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void BitBtn1Click();
};
