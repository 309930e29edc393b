/*
 * Tests LoginDialog and ChangePasswordDialog on a fresh database for each test, checking the
 * messages ScriptedDialogs records and what ends up in reg_pswd. init builds a temporary home, the
 * first-run files and a connected DataModule, then points the global dm at it; cleanup undoes this
 * in reverse order. press and the change lambda fill the edits and call the accept handler
 * directly, clearing recorded messages first so each returns only its own. The two key tests
 * instead let Qt deliver Return and Enter to the focused edit, to check how the dialogs handle
 * real keystrokes.
 */
#include "ChangePasswordDialog.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "LoginDialog.h"
#include "LoginPassword.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "TestHome.h"

#include <QLineEdit>
#include <QtTest>

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<DataModule> data;

    // Reads only the first row; the tests expect one row at most.
    QString stored()
    {
        return data->local.scalar(QStringLiteral("select password from reg_pswd")).toString();
    }
    int rows() { return data->local.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(); }

    // One press of "登录" with the given text; returns the messages it showed.
    QStringList press(LoginDialog& w, ScriptedDialogs& d, const QString& text)
    {
        d.clearMessages();
        w.passwordEdit()->setText(text);
        w.attemptLogin();
        return d.messageTexts();
    }

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        // Must run before the DataModule connects, since connect reads the settings and database
        // it writes; each test starts with an empty reg_pswd.
        DataModule::ensureFirstRun();
        data = std::make_unique<DataModule>();
        data->connect();
        dm = data.get();
    }
    void cleanup()
    {
        // Cleared before the DataModule is freed, so dm never dangles between tests.
        dm = nullptr;
        data.reset();
        home.reset();
    }

    void firstLoginSetsTheTrimmedPasswordAsAHash()
    {
        ScriptedDialogs d;
        LoginDialog w;
        w.prepareForShow();
        // Two leading blanks and one trailing blank are dropped: the edit and dm both end up with
        // the trimmed text, and only its hash is stored.
        QCOMPARE(press(w, d, QStringLiteral("  口令1 ")), QStringList{QStringLiteral("登陆成功!")});
        QCOMPARE(w.loggedIn(), true);
        QCOMPARE(w.passwordEdit()->text(), QStringLiteral("口令1"));
        QCOMPARE(dm->loginPassword, QStringLiteral("口令1"));
        QCOMPARE(rows(), 1);
        QVERIFY(LoginPassword::isHash(stored()));
        QVERIFY(!stored().contains(QStringLiteral("口令1")));

        // A new dialog checks against the stored hash and leaves the row count at one.
        LoginDialog again;
        again.prepareForShow();
        QCOMPARE(press(again, d, QStringLiteral("口令1")), QStringList{QStringLiteral("登陆成功!")});
        QCOMPARE(rows(), 1);
    }

    void emptyPasswordOnAnEmptyTable()
    {
        ScriptedDialogs d;
        LoginDialog w;
        // Blanks alone trim to an empty password, which an empty table accepts; afterwards an
        // empty entry keeps logging in and other text is wrong.
        QCOMPARE(press(w, d, QStringLiteral("   ")), QStringList{QStringLiteral("登陆成功!")});
        LoginDialog again;
        QCOMPARE(press(again, d, QString()), QStringList{QStringLiteral("登陆成功!")});
        LoginDialog wrong;
        QCOMPARE(press(wrong, d, QStringLiteral("x")), QStringList{QStringLiteral("密码错误!")});
    }

    void threeChecksThenRefused()
    {
        data->local.exec(QStringLiteral("insert into reg_pswd (password) values (?)"),
                         {LoginPassword::hash(QStringLiteral("right"))});
        ScriptedDialogs d;
        LoginDialog w;
        w.prepareForShow();
        QCOMPARE(press(w, d, QStringLiteral("a")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(d.messages()[0].caption, QStringLiteral("警告"));
        QCOMPARE(press(w, d, QStringLiteral("b")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(press(w, d, QStringLiteral("right")),
                 QStringList{QStringLiteral("登陆成功!")}); // the third is checked

        LoginDialog w2;
        w2.prepareForShow();
        // Three wrong attempts use the whole allowance, so the fourth is refused even with the
        // right password and the dialog is rejected, not logged in.
        for (int i = 0; i < 3; ++i)
            press(w2, d, QStringLiteral("wrong"));
        QCOMPARE(press(w2, d, QStringLiteral("right")), QStringList{QStringLiteral("登录次数超过3次,退出!")});
        QCOMPARE(w2.loggedIn(), false);
        QCOMPARE(w2.result(), int(QDialog::Rejected));
    }

    // Real key presses: the window's default button must not run a second time.
    void enterInTheLoginWindowIsOneAttempt()
    {
        data->local.exec(QStringLiteral("insert into reg_pswd (password) values (?)"),
                         {LoginPassword::hash(QStringLiteral("right"))});
        ScriptedDialogs d;
        LoginDialog w;
        w.show();
        for (int i = 0; i < 3; ++i) {
            w.passwordEdit()->clear();
            QTest::keyClicks(w.passwordEdit(), QStringLiteral("wrong"));
            QTest::keyClick(w.passwordEdit(), Qt::Key_Return);
        }
        // One warning per Return: if Return also fired the default button, each press would count
        // twice, the messages would differ and the refusal would close the window.
        QCOMPARE(d.messageTexts(), QStringList(3, QStringLiteral("密码错误!")));
        QVERIFY(w.isVisible());
    }

    void enterInTheChangePasswordWindowMovesOn()
    {
        ScriptedDialogs d;
        LoginDialog login;
        press(login, d, QStringLiteral("one"));
        d.clearMessages();
        ChangePasswordDialog w;
        w.show();
        // focusWidget reports focus only within the active window, so the dialog is made active
        // before focus is set and checked.
        QApplication::setActiveWindow(&w);
        w.oldPasswordEdit()->setFocus();
        QTest::keyClicks(w.oldPasswordEdit(), QStringLiteral("one"));
        // Return in the old-password field only moves focus on: no message appears, and the stored
        // hash still verifies the old password.
        QTest::keyClick(w.oldPasswordEdit(), Qt::Key_Return);
        QVERIFY(d.messageTexts().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.newPasswordEdit());
        QVERIFY(LoginPassword::verify(stored(), QStringLiteral("one")));
        QTest::keyClicks(w.newPasswordEdit(), QStringLiteral("two"));
        // The keypad Enter key, sent with the keypad modifier, moves on the same way.
        QTest::keyClick(w.newPasswordEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), w.confirmPasswordEdit());
        QTest::keyClicks(w.confirmPasswordEdit(), QStringLiteral("two"));
        // Only Return in the confirm field submits, showing the success message and storing a hash
        // of the new password.
        QTest::keyClick(w.confirmPasswordEdit(), Qt::Key_Return);
        QCOMPARE(d.messageTexts(), QStringList{QStringLiteral("密码修改成功,请牢记新密码!")});
        QVERIFY(LoginPassword::verify(stored(), QStringLiteral("two")));
    }

    void olderPlainPasswordLogsInOnceAndIsReplacedByItsHash()
    {
        data->local.exec(QStringLiteral("insert into reg_pswd (password) values ('old pw')"));
        ScriptedDialogs d;
        LoginDialog w;
        // A plain-text row is compared as text: a near miss leaves it untouched, and the exact
        // text logs in and rewrites the row as a hash that verifies.
        QCOMPARE(press(w, d, QStringLiteral("old")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(stored(), QStringLiteral("old pw"));
        QCOMPARE(press(w, d, QStringLiteral("old pw")), QStringList{QStringLiteral("登陆成功!")});
        QVERIFY(LoginPassword::isHash(stored()));
        QVERIFY(LoginPassword::verify(stored(), QStringLiteral("old pw")));
    }

    void databaseErrorKeepsTheWindowOpen()
    {
        data->local.execScript(QStringLiteral("drop table reg_pswd"));
        ScriptedDialogs d;
        LoginDialog w;
        const QStringList msgs = press(w, d, QStringLiteral("x"));
        QCOMPARE(msgs.size(), 1);
        QVERIFY(msgs[0].startsWith(QStringLiteral("数据表打开失败!\r")));
        // The prefix with its carriage return is nine characters, so a longer message carries more
        // detail after it.
        QVERIFY(msgs[0].size() > 9);
        // Not logged in and no result set, so the dialog stays open for another try.
        QCOMPARE(w.loggedIn(), false);
        QCOMPARE(w.result(), 0);
    }

    void changePassword()
    {
        ScriptedDialogs d;
        LoginDialog login;
        press(login, d, QStringLiteral("one"));
        // Each attempt uses a new dialog, so only what was saved to the database and dm links the
        // attempts.
        auto change = [&](const QString& old, const QString& n1, const QString& n2) {
            d.clearMessages();
            ChangePasswordDialog w;
            w.oldPasswordEdit()->setText(old);
            w.newPasswordEdit()->setText(n1);
            w.confirmPasswordEdit()->setText(n2);
            w.confirmChange();
            return d.messageTexts();
        };
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("tw0")),
                 QStringList{QStringLiteral("新密码不一致!")});
        QCOMPARE(change(QStringLiteral("uno"), QStringLiteral("two"), QStringLiteral("two")),
                 QStringList{QStringLiteral("原密码输入错误!")});
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("two")),
                 QStringList{QStringLiteral("密码修改成功,请牢记新密码!")});
        QCOMPARE(dm->loginPassword, QStringLiteral("two"));
        // Changing again needs the new password as the old one.
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("3"), QStringLiteral("3")),
                 QStringList{QStringLiteral("原密码输入错误!")});
        // Blanks around a new password are dropped, as the login drops them from what is typed.
        QCOMPARE(change(QStringLiteral("two"), QStringLiteral(" three "), QStringLiteral(" three ")),
                 QStringList{QStringLiteral("密码修改成功,请牢记新密码!")});
        // Each successful change rewrote the one row instead of adding another.
        QCOMPARE(rows(), 1);
        LoginDialog again;
        QCOMPARE(press(again, d, QStringLiteral(" three ")), QStringList{QStringLiteral("登陆成功!")});
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
