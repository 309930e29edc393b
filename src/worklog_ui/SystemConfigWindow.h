#pragma once

#include "SystemConfig.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// "系统参数设置": edits the one row of system parameters. "存盘" writes every
// box (the password scrambled, an empty one too) and closes; "退出" closes
// without writing. A flag, department or group too long for the team
// server's columns is refused with a message (the boxes also stop at the
// server's character count). Whoever opened the window applies the saved
// parameters at once (SyncController::applyConfig).
class SystemConfigWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit SystemConfigWindow(QWidget* parent = nullptr);

    // Reads the row (created with its defaults when missing) into the boxes.
    void load();
    // Writes the boxes into the row and closes; a failure is shown and the window stays.
    void save();
    SystemConfig values() const;
    // What the flag is for, shown under its box.
    static QString flagHintText();

    QLineEdit* userFlagEdit() const { return m_userFlag; }
    QLineEdit* departmentEdit() const { return m_department; }
    QLineEdit* groupEdit() const { return m_group; }
    QLabel* flagHint() const { return m_flagHint; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* serverEdit() const { return m_server; }
    QSpinBox* daysBox() const { return m_days; }
    QSpinBox* portBox() const { return m_port; }
    QComboBox* kindBox() const { return m_kind; }
    QComboBox* encryptionBox() const { return m_encryption; }
    QCheckBox* autoSyncBox() const { return m_autoSync; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_userFlag = nullptr;
    QLineEdit* m_department = nullptr;
    QLineEdit* m_group = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_database = nullptr;
    QComboBox* m_kind = nullptr;
    QSpinBox* m_port = nullptr;
    QComboBox* m_encryption = nullptr;
    QSpinBox* m_days = nullptr;
    QCheckBox* m_autoSync = nullptr;
    QLabel* m_flagHint = nullptr;
    bool m_loaded = false;
};
