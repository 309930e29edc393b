/*
 * Checks that the encryption choice of the system-parameter window is stored when saved and kept
 * when the window is left. The window is opened twice over one test database, and the
 * cb_encryption box is changed with the keyboard. The result is then read back through
 * SystemConfigStore and through the settings file that DataModule names.
 */
#include "DataModule.h"
#include "IniFile.h"
#include "ScriptedDialogs.h"
#include "SystemConfigStore.h"
#include "SystemConfigWindow.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

// "加密连接" in the system-parameter window, chosen with the keyboard and
// saved with a click as the user does it.
class EncryptionChoice : public QObject
{
    Q_OBJECT

private slots:
    void chosenInTheWindowStoredInTheSettingsFile()
    {
        TestDatabase local;
        ScriptedDialogs dialogs;
        {
            // Each window lives in its own block, so it is destroyed before the stored values are
            // read.
            SystemConfigWindow w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QComboBox* box = w.findChild<QComboBox*>(QStringLiteral("cb_encryption"));
            QVERIFY(box);
            QCOMPARE(box, w.encryptionBox());
            QCOMPARE(box->currentText(), QStringLiteral("服务器支持时加密")); // the default
            box->setFocus();
            // Down moves one entry on from the default.
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentText(), QStringLiteral("必须加密"));
            auto* saveButton = w.findChild<QPushButton*>(QStringLiteral("SpeedButton1"));
            QVERIFY(saveButton);
            QTest::mouseClick(saveButton, Qt::LeftButton);
            // The SpeedButton1 click ends the dialog as accepted.
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Require must appear in the store's own field and in the remote settings it gives, and
        // the settings file must hold require under remoteEncryption.
        QCOMPARE(SystemConfigStore(local.db()).ensure().encryption, RemoteConnection::Encryption::Require);
        QCOMPARE(SystemConfigStore(local.db()).ensure().remoteSettings().encryption,
                 RemoteConnection::Encryption::Require);
        const IniFile ini(DataModule::settingsFileName());
        QCOMPARE(ini.readString(DataModule::settingsSection(), QStringLiteral("remoteEncryption")),
                 QStringLiteral("require"));
        {
            SystemConfigWindow w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.encryptionBox()->currentText(), QStringLiteral("必须加密"));
            QTest::keyClick(w.encryptionBox(), Qt::Key_Down);
            QCOMPARE(w.encryptionBox()->currentText(), QStringLiteral("不加密"));
            // Rejecting after the change to 不加密 must leave Require stored, and neither session
            // showed a message.
            w.reject(); // "退出" keeps the stored choice
        }
        QCOMPARE(SystemConfigStore(local.db()).ensure().encryption, RemoteConnection::Encryption::Require);
        QVERIFY(dialogs.messages().empty());
    }
};

QTEST_MAIN(EncryptionChoice)
#include "test_encryption_choice.moc"
