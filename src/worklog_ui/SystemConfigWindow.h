#pragma once

#include "SystemConfig.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "系统参数设置": edits the one row of system parameters. "存盘" writes every
// box (the password scrambled, an empty one too) and closes; "退出" closes
// without writing. Changes take effect at the next start of the program.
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

    QLineEdit* userFlagEdit() const { return m_userFlag; }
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
    bool m_loaded = false;
};
