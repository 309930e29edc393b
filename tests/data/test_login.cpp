/*
 * Drives the login form Tf_login and the password-change form Tf_xgmm against a fresh database for
 * each test. The checks look at the messages recorded by ScriptedDialogs and at what ends up in
 * reg_pswd. init builds a temporary home, the first-run files and a connected Tdm, and points the
 * global dm at it; cleanup undoes these steps in reverse. Every login attempt goes through press,
 * which calls the button handler directly.
 */
#include "Dialogs.h"
#include "LoginPassword.h"
#include "Query.h"
#include "Tdm.h"
#include "TestHome.h"
#include "Tf_login.h"

#include <QLineEdit>
#include <QtTest>

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<Tdm> data;

    // Reads only the first row; the tests keep reg_pswd at one row at most, which rows() confirms.
    QString stored() { return data->db.scalar(QStringLiteral("select password from reg_pswd")).toString(); }
    int rows() { return data->db.scalar(QStringLiteral("select count(*) from reg_pswd")).toInt(); }

    // One press of "登录" with the given text; returns the messages it showed.
    QStringList press(Tf_login& w, ScriptedDialogs& d, const QString& text)
    {
        // Cleared first so the returned list holds only this press's messages, even when one
        // ScriptedDialogs serves several forms.
        d.clearMessages();
        w.Edit2->setText(text);
        w.bokClick();
        return d.messageTexts();
    }

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        // Runs before the Tdm is built, so Connect finds the settings and database it writes; each
        // test therefore starts with an empty reg_pswd.
        Tdm::EnsureFirstRun();
        data = std::make_unique<Tdm>();
        data->Connect();
        dm = data.get();
    }
    void cleanup()
    {
        // dm is cleared before the Tdm it points to is destroyed, so it never refers to a freed
        // object between tests.
        dm = nullptr;
        data.reset();
        home.reset();
    }

    void firstLoginSetsTheTrimmedPasswordAsAHash()
    {
        ScriptedDialogs d;
        Tf_login w;
        w.FormShow();
        QCOMPARE(press(w, d, QStringLiteral("  口令1 ")), QStringList{QStringLiteral("登陆成功!")});
        QCOMPARE(w.tag(), 1);
        QCOMPARE(w.Edit2->text(), QStringLiteral("口令1"));
        QCOMPARE(dm->LoginPassword, QStringLiteral("口令1"));
        QCOMPARE(rows(), 1);
        QVERIFY(LoginPassword::IsHash(stored()));
        QVERIFY(!stored().contains(QStringLiteral("口令1")));

        // A second form given the same text logs in against the stored hash and adds no row.
        Tf_login again;
        again.FormShow();
        QCOMPARE(press(again, d, QStringLiteral("口令1")), QStringList{QStringLiteral("登陆成功!")});
        QCOMPARE(rows(), 1);
    }

    void emptyPasswordOnAnEmptyTable()
    {
        ScriptedDialogs d;
        Tf_login w;
        // Blanks alone trim to an empty password, which an empty table accepts; after that an
        // empty entry keeps logging in and other text is wrong.
        QCOMPARE(press(w, d, QStringLiteral("   ")), QStringList{QStringLiteral("登陆成功!")});
        Tf_login again;
        QCOMPARE(press(again, d, QString()), QStringList{QStringLiteral("登陆成功!")});
        Tf_login wrong;
        QCOMPARE(press(wrong, d, QStringLiteral("x")), QStringList{QStringLiteral("密码错误!")});
    }

    void threeChecksThenRefused()
    {
        data->db.exec(QStringLiteral("insert into reg_pswd (password) values (?)"),
                      {LoginPassword::Hash(QStringLiteral("right"))});
        ScriptedDialogs d;
        Tf_login w;
        w.FormShow();
        QCOMPARE(press(w, d, QStringLiteral("a")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(d.messages()[0].caption, QStringLiteral("警告"));
        QCOMPARE(press(w, d, QStringLiteral("b")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(press(w, d, QStringLiteral("right")), QStringList{QStringLiteral("登陆成功!")}); // the third is checked

        Tf_login w2;
        w2.FormShow();
        // Three wrong presses use up the allowance, so the fourth is refused even with the right
        // password and the dialog is rejected rather than logged in.
        for (int i = 0; i < 3; ++i)
            press(w2, d, QStringLiteral("wrong"));
        QCOMPARE(press(w2, d, QStringLiteral("right")), QStringList{QStringLiteral("登录次数超过3次,退出!")});
        QCOMPARE(w2.tag(), 0);
        QCOMPARE(w2.result(), int(QDialog::Rejected));
    }

    void olderPlainPasswordLogsInOnceAndIsReplacedByItsHash()
    {
        data->db.exec(QStringLiteral("insert into reg_pswd (password) values ('old pw')"));
        ScriptedDialogs d;
        Tf_login w;
        // A plain-text row is compared as text: a near miss leaves it unchanged, and the exact
        // text logs in and rewrites the row as a hash that verifies.
        QCOMPARE(press(w, d, QStringLiteral("old")), QStringList{QStringLiteral("密码错误!")});
        QCOMPARE(stored(), QStringLiteral("old pw"));
        QCOMPARE(press(w, d, QStringLiteral("old pw")), QStringList{QStringLiteral("登陆成功!")});
        QVERIFY(LoginPassword::IsHash(stored()));
        QVERIFY(LoginPassword::Verify(stored(), QStringLiteral("old pw")));
    }

    void databaseErrorKeepsTheWindowOpen()
    {
        data->db.execScript(QStringLiteral("drop table reg_pswd"));
        ScriptedDialogs d;
        Tf_login w;
        const QStringList msgs = press(w, d, QStringLiteral("x"));
        QCOMPARE(msgs.size(), 1);
        QVERIFY(msgs[0].startsWith(QStringLiteral("数据表打开失败!\r")));
        // The prefix with its carriage return is nine characters, so a longer message carries more
        // detail after it.
        QVERIFY(msgs[0].size() > 9);
        // Neither tag nor result is set, so the form stays open for another try.
        QCOMPARE(w.tag(), 0);
        QCOMPARE(w.result(), 0);
    }

    void changePassword()
    {
        ScriptedDialogs d;
        Tf_login login;
        press(login, d, QStringLiteral("one"));
        // Each call builds a new Tf_xgmm, so only what was saved to the database and dm links one
        // attempt to the next.
        auto change = [&](const QString& old, const QString& n1, const QString& n2) {
            d.clearMessages();
            Tf_xgmm w;
            w.Edit1->setText(old);
            w.Edit2->setText(n1);
            w.Edit3->setText(n2);
            w.BitBtn1Click();
            return d.messageTexts();
        };
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("tw0")),
                 QStringList{QStringLiteral("新密码不一致!")});
        QCOMPARE(change(QStringLiteral("uno"), QStringLiteral("two"), QStringLiteral("two")),
                 QStringList{QStringLiteral("原密码输入错误!")});
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("two")),
                 QStringList{QStringLiteral("密码修改成功,请牢记新密码!")});
        QCOMPARE(dm->LoginPassword, QStringLiteral("two"));
        // Changing again needs the new password as the old one.
        QCOMPARE(change(QStringLiteral("one"), QStringLiteral("3"), QStringLiteral("3")),
                 QStringList{QStringLiteral("原密码输入错误!")});
        // Blanks around a new password are dropped, as the login drops them from what is typed.
        QCOMPARE(change(QStringLiteral("two"), QStringLiteral(" three "), QStringLiteral(" three ")),
                 QStringList{QStringLiteral("密码修改成功,请牢记新密码!")});
        // Every successful change rewrote the single row rather than inserting another.
        QCOMPARE(rows(), 1);
        Tf_login again;
        QCOMPARE(press(again, d, QStringLiteral(" three ")), QStringList{QStringLiteral("登陆成功!")});
    }
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
