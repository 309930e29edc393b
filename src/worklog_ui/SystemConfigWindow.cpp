/*
 * A dialog that edits the SystemConfig kept in the program database. load() runs on the first show
 * and fills the widgets from SystemConfigStore::ensure. values() reads them back into a
 * SystemConfig. save() checks the text lengths and stores the config, and the dialog closes only
 * when storing succeeds. The server kind and encryption combos carry the enum values as item data,
 * so load() finds the matching item with findData and values() converts currentData back.
 */
#include "SystemConfigWindow.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "SystemConfigStore.h"
#include "UserError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

SystemConfigWindow::SystemConfigWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tf_systemconfig"));
    setWindowTitle(QStringLiteral("系统参数设置"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    resize(423, 386);

    // Creates a line edit owned by the dialog, named for lookup by object name.
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_userFlag = edit("DBEdit1");
    m_department = edit("DBEdit5");
    m_group = edit("DBEdit6");
    m_server = edit("DBEdit2");
    m_user = edit("DBEdit4");
    m_password = edit("e_password");
    m_password->setEchoMode(QLineEdit::Password);
    m_database = edit("DBEdit3");
    // The server's columns: a longer text could never be sent.
    m_userFlag->setMaxLength(SystemConfig::UserFlagLimit);
    m_department->setMaxLength(SystemConfig::DepartmentLimit);
    m_group->setMaxLength(SystemConfig::GroupLimit);
    m_flagHint = new QLabel(flagHintText(), this);
    m_flagHint->setObjectName(QStringLiteral("flagHint"));
    m_flagHint->setWordWrap(true);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cb_kind"));
    // The enum value is stored as an int in the item data, so load() and values() map between
    // items and values without relying on item order.
    m_kind->addItem(QStringLiteral("SQL Server"), int(RemoteConnection::ServerKind::SqlServer));
    m_kind->addItem(QStringLiteral("PostgreSQL"), int(RemoteConnection::ServerKind::PostgreSql));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("e_port"));
    // The special value text shows "默认" at the minimum, so a port of 0 reads as the default port.
    m_port->setRange(0, 65535);
    m_port->setSpecialValueText(QStringLiteral("默认"));
    m_encryption = new QComboBox(this);
    m_encryption->setObjectName(QStringLiteral("cb_encryption"));
    m_encryption->addItem(QStringLiteral("服务器支持时加密"), int(RemoteConnection::Encryption::Prefer));
    m_encryption->addItem(QStringLiteral("必须加密"), int(RemoteConnection::Encryption::Require));
    m_encryption->addItem(QStringLiteral("不加密"), int(RemoteConnection::Encryption::Off));
    m_encryption->setToolTip(
        QStringLiteral("必须加密:服务器不支持加密时拒绝连接(不核对服务器证书);不加密:口令与日志以明文传输"));
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("e_days"));
    m_days->setRange(0, 999);
    m_autoSync = new QCheckBox(QStringLiteral("自动同步"), this);
    m_autoSync->setObjectName(QStringLiteral("ck_tb"));

    auto* group = new QGroupBox(QStringLiteral("参数设置"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("唯一标识"), m_userFlag);
    form->addRow(QString(), m_flagHint);
    form->addRow(QStringLiteral("所在部门"), m_department);
    form->addRow(QStringLiteral("所属小组"), m_group);
    form->addRow(QStringLiteral("数据库类型"), m_kind);
    form->addRow(QStringLiteral("同步数据库ip"), m_server);
    form->addRow(QStringLiteral("端口"), m_port);
    form->addRow(QStringLiteral("同步数据库用户"), m_user);
    form->addRow(QStringLiteral("同步数据库口令"), m_password);
    form->addRow(QStringLiteral("同步数据库名称"), m_database);
    form->addRow(QStringLiteral("加密连接"), m_encryption);
    form->addRow(QStringLiteral("最多检查未记天数"), m_days);
    form->addRow(QString(), m_autoSync);

    auto* saveButton = new QPushButton(QStringLiteral("存盘"), this);
    saveButton->setObjectName(QStringLiteral("SpeedButton1"));
    saveButton->setAutoDefault(false);
    auto* exitButton = new QPushButton(QStringLiteral("退出"), this);
    exitButton->setObjectName(QStringLiteral("SpeedButton2"));
    exitButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &SystemConfigWindow::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The flag's explanation wraps: the window is as tall as its lines need.
    if (layout->hasHeightForWidth())
        resize(width(), qMax(height(), layout->totalHeightForWidth(width())));
}

// The config is loaded once. Later shows keep whatever was edited.
void SystemConfigWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_loaded)
        load();
}

void SystemConfigWindow::load()
{
    // The flag is set before reading, so a failed load is not retried on the next show and the
    // fields keep their empty state.
    m_loaded = true;
    QString warning;
    SystemConfig c;
    try {
        c = SystemConfigStore(programDatabase()).ensure(&warning);
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
        return;
    }
    // A warning from ensure is shown, but the returned values are still loaded.
    if (!warning.isEmpty())
        Ui::warning(warning, this);
    m_userFlag->setText(c.userFlag);
    m_department->setText(c.department);
    m_group->setText(c.group);
    m_server->setText(c.server);
    m_user->setText(c.user);
    m_password->setText(c.password);
    m_database->setText(c.database);
    // findData returns -1 for a stored value that no item carries, and index -1 leaves the combo
    // without a selection.
    m_kind->setCurrentIndex(m_kind->findData(int(c.kind)));
    m_port->setValue(c.port);
    m_encryption->setCurrentIndex(m_encryption->findData(int(c.encryption)));
    m_days->setValue(c.days);
    m_autoSync->setChecked(c.autoSync);
}

// Reads the widgets without checks. The length checks happen in save().
SystemConfig SystemConfigWindow::values() const
{
    SystemConfig c;
    c.userFlag = m_userFlag->text();
    c.department = m_department->text();
    c.group = m_group->text();
    c.server = m_server->text();
    c.user = m_user->text();
    c.password = m_password->text();
    c.database = m_database->text();
    c.kind = RemoteConnection::ServerKind(m_kind->currentData().toInt());
    c.port = m_port->value();
    c.encryption = RemoteConnection::Encryption(m_encryption->currentData().toInt());
    c.days = m_days->value();
    c.autoSync = m_autoSync->isChecked();
    return c;
}

QString SystemConfigWindow::flagHintText()
{
    return QStringLiteral("唯一标识是您在团队服务器上的名字(例如姓名),每人必须不同:服务器按\"唯一标识+日期\""
                          "保存日志,标识相同的人会互相覆盖。仍是默认值\"%1\"或为空时不同步。"
                          "最多%2个字符,一个汉字算2个。")
        .arg(QString::fromLatin1(SystemConfig::DefaultUserFlag))
        .arg(SystemConfig::UserFlagLimit);
}

void SystemConfigWindow::save()
{
    const SystemConfig c = values();
    // setMaxLength counts characters, while the hint says a Chinese character counts as two. A
    // text the edit accepts can therefore still be too long, and this check catches it before
    // anything is stored.
    const QString tooLong = SystemConfig::lengthProblem(c.userFlag, c.department, c.group);
    if (!tooLong.isEmpty()) {
        Ui::warning(tooLong, this);
        return;
    }
    // The dialog closes only when Ui::guarded reports that the save ran through. Otherwise it
    // stays open with the user's edits.
    if (Ui::guarded(this, [&c] { SystemConfigStore(programDatabase()).save(c); }))
        accept();
}
