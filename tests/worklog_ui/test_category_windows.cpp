#include "CategoryBox.h"
#include "DataGrid.h"
#include "MajorCategoryWindow.h"
#include "MinorCategoryWindow.h"
#include "RecordSet.h"
#include "ScriptedDialogs.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {
QStringList column(LocalDb& db, const QString& sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step())
        out << st.value(0).toString();
    return out;
}
} // namespace

class TestCategoryWindows : public QObject
{
    Q_OBJECT

private slots:
    void majorRowsAreTrimmedAndCheckedBeforeSaving()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MajorCategoryWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("工作日志大类"));
        w.reload();
        RecordSet* rows = w.records();
        QCOMPARE(rows->rowCountOfSet(), 2); // 工作, 生活 of the first run

        // Empty code first, then blank name: each refused with the row kept.
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Append));
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Post));
        rows->setValue(QStringLiteral("code"), QStringLiteral("  x'9 "));
        rows->setValue(QStringLiteral("name"), QStringLiteral("   "));
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Post));
        QCOMPARE(dialogs.messageTexts(), (QStringList{"编码不能为空!", "名称不能为空!"}));
        QCOMPARE(dialogs.messages().front().caption, QStringLiteral("提示"));
        QCOMPARE(rows->state(), RecordSet::State::Inserting);
        QCOMPARE(rows->currentValues().value(QStringLiteral("code")).toString(), QStringLiteral("  x'9 "));

        rows->setValue(QStringLiteral("name"), QStringLiteral(" 学习 "));
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        QCOMPARE(column(t.db(), QStringLiteral("select code || '|' || name from gzrzlb where name='学习'")),
                 QStringList{"x'9|学习"});

        // Editing in place updates that row, deleting asks first.
        rows->setValue(QStringLiteral("name"), QStringLiteral("进修"));
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        QCOMPARE(column(t.db(), QStringLiteral("select name from gzrzlb where code='x''9'")),
                 QStringList{"进修"});
        dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Delete));
        dialogs.setNextAnswer(Dialogs::Ok);
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Delete));
        QCOMPARE(column(t.db(), QStringLiteral("select count(*) from gzrzlb")), QStringList{"2"});
    }

    void closingWithAPendingRowAsks()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MajorCategoryWindow w;
        w.show();
        w.records()->append();
        w.records()->setValue(QStringLiteral("code"), QStringLiteral("9"));
        w.records()->setValue(QStringLiteral("name"), QStringLiteral("其他"));
        dialogs.setNextAnswer(Dialogs::Cancel);
        QVERIFY(!w.close());
        QVERIFY(w.records()->isEditing());
        dialogs.setNextAnswer(Dialogs::Yes);
        QVERIFY(w.close());
        QCOMPARE(column(t.db(), QStringLiteral("select name from gzrzlb where code='9'")),
                 QStringList{"其他"});
    }

    void minorRowsAreFiledUnderTheMajorShown()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        MinorCategoryWindow w;
        w.reload();
        CategoryBox* box = w.majorBox();
        QCOMPARE(box->currentText(), QStringLiteral("工作"));
        QCOMPARE(w.records()->rowCountOfSet(), 2); // 正常上班, 请假

        // Up, Down and the wheel never change the major category.
        box->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_S})
            QTest::keyClick(box, key);
        QCOMPARE(box->currentText(), QStringLiteral("工作"));

        box->setCurrentIndex(1); // the user picks 生活 from the list
        emit box->activated(1);
        QCOMPARE(w.records()->rowCountOfSet(), 0);
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Append));
        w.records()->setValue(QStringLiteral("code"), QStringLiteral(" 21 "));
        w.records()->setValue(QStringLiteral("name"), QStringLiteral("家务"));
        QVERIFY(w.grid()->runNavigator(NavigatorButton::Post));
        const QString lifeCode = box->code();
        QCOMPARE(
            column(t.db(), QStringLiteral("select lbcode || '|' || code from gzrzlb2 where name='家务'")),
            QStringList{lifeCode + "|21"});
        QVERIFY(dialogs.messages().empty());
    }

    void withoutMajorCategoriesNothingCanBeAdded()
    {
        TestDatabase t;
        ScriptedDialogs dialogs;
        t.db().exec(QStringLiteral("delete from gzrzlb"));
        MinorCategoryWindow w;
        w.reload();
        QVERIFY(!w.majorBox()->showsText());
        QVERIFY(!w.records()->isOpen());
        QVERIFY(!w.grid()->runNavigator(NavigatorButton::Append));
        QCOMPARE(w.records()->rowCountOfSet(), 0);
    }
};

QTEST_MAIN(TestCategoryWindows)
#include "test_category_windows.moc"
