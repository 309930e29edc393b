// The record set's editing protocol: append, edit, post with refusals and
// failures, cancel, delete, the hooks' order, display and sums.
#include "RecordSet.h"
#include "UserError.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {
using Row = RecordSet::Row;

// Three columns; the gzl values show with one decimal, so an amount of 1 displays as "1.0".
QList<RecordField> itemFields()
{
    return {{QStringLiteral("rq"), QStringLiteral("日期"), false},
            {QStringLiteral("xmmc"), QStringLiteral("项目名称")},
            {QStringLiteral("gzl"), QStringLiteral("工作量"), true, 1}};
}

Row item(const QString& name, double amount)
{
    return {{QStringLiteral("rq"), QStringLiteral("2014-03-05")},
            {QStringLiteral("xmmc"), name},
            {QStringLiteral("gzl"), amount}};
}

// A set of three items whose hooks record what happened; the rules of the
// work-log items: trimmed names, an amount required, a rowid given on save.
struct Fixture
{
    RecordSet set{itemFields()};
    // Checks the set's model signals and structure throughout each test and reports any
    // inconsistency as a QtTest failure.
    QAbstractItemModelTester tester{&set, QAbstractItemModelTester::FailureReportingMode::QtTest};
    bool allowInsert = true;
    bool throwOnSave = false;
    bool throwOnRemove = false;
    // The first inserted row that is saved gets rowid 100, and the next one 101.
    int nextRowId = 100;
    // Rows passed to each hook, in the order the hooks were called.
    QList<Row> saved, posted, removed, afterDeleted;

    Fixture()
    {
        RecordSet::Hooks hooks;
        // Controls whether append may start a new row.
        hooks.beforeInsert = [this] { return allowInsert; };
        // Fills the date default into each new row before the user types anything.
        hooks.newRecord = [](Row& r) { r[QStringLiteral("rq")] = QStringLiteral("2014-03-05"); };
        // Trims the name in place and throws when gzl is missing. It returns false, a refusal
        // without an exception, when the trimmed name is empty.
        hooks.beforePost = [](Row& r) {
            r[QStringLiteral("xmmc")] = r.value(QStringLiteral("xmmc")).toString().trimmed();
            if (r.value(QStringLiteral("gzl")).isNull())
                throw UserError(QStringLiteral("请输入工作量!"));
            return !r.value(QStringLiteral("xmmc")).toString().isEmpty();
        };
        // Only an inserted row gets a rowid, and the row saved is the one the set keeps.
        hooks.save = [this](Row& r, bool inserted) {
            if (throwOnSave)
                throw UserError(QStringLiteral("disk full"));
            if (inserted)
                r[QStringLiteral("rowid")] = nextRowId++;
            saved << r;
        };
        hooks.remove = [this](const Row& r) {
            if (throwOnRemove)
                throw UserError(QStringLiteral("locked"));
            removed << r;
        };
        hooks.afterPost = [this](const Row& r) { posted << r; };
        hooks.afterDelete = [this](const Row& r) { afterDeleted << r; };
        set.setHooks(hooks);
        // A 2.5, B 1, C 3, so the gzl sum is 6.5.
        set.open(
            {item(QStringLiteral("A"), 2.5), item(QStringLiteral("B"), 1), item(QStringLiteral("C"), 3)});
    }
};

// Refused: a name of blanks trims to empty and beforePost returns false. MissingAmount: a null gzl
// makes beforePost throw. SaveThrows: the save hook throws.
enum class Failure { Refused, MissingAmount, SaveThrows };
} // namespace

Q_DECLARE_METATYPE(Failure)

class TestRecordSet : public QObject
{
    Q_OBJECT

private slots:
    void insertAndEditArePostedThroughTheHooks()
    {
        Fixture f;
        // Appending after three rows makes row 3 current, in Inserting state, with the "*" mark
        // and the date set by newRecord.
        QVERIFY(f.set.append());
        QCOMPARE(f.set.state(), RecordSet::State::Inserting);
        QCOMPARE(f.set.currentRow(), 3);
        QCOMPARE(f.set.currentValues().value(QStringLiteral("rq")).toString(), QStringLiteral("2014-03-05"));
        QCOMPARE(f.set.indicatorMark(3), QStringLiteral("*"));
        // The blanks are trimmed by beforePost, so the stored name is "D".
        f.set.setValue(QStringLiteral("xmmc"), QStringLiteral("  D "));
        f.set.setValue(QStringLiteral("gzl"), 0.5);
        QVERIFY(f.set.post());
        QCOMPARE(f.set.state(), RecordSet::State::Browse);
        QCOMPARE(f.saved.size(), 1);
        // What beforePost and save changed is what the set and afterPost see.
        QCOMPARE(f.set.rowAt(3).value(QStringLiteral("xmmc")).toString(), QStringLiteral("D"));
        // This is the first save of an inserted row, so the rowid is 100.
        QCOMPARE(f.set.rowAt(3).value(QStringLiteral("rowid")).toInt(), 100);
        QCOMPARE(f.posted, QList<Row>{f.set.rowAt(3)});

        // Editing a stored row: Editing state, then posted as not inserted (no new rowid).
        QVERIFY(f.set.setCurrentRow(0));
        // setData on the current stored row starts Editing and shows the "I" mark.
        QVERIFY(f.set.setData(f.set.index(0, 1), QStringLiteral("A2")));
        QCOMPARE(f.set.state(), RecordSet::State::Editing);
        QCOMPARE(f.set.indicatorMark(0), QStringLiteral("I"));
        QVERIFY(f.set.setCurrentRow(1)); // moving on posts the edit
        QCOMPARE(f.set.rowAt(0).value(QStringLiteral("xmmc")).toString(), QStringLiteral("A2"));
        // The row was posted as not inserted, so save gives it no rowid.
        QVERIFY(!f.set.rowAt(0).contains(QStringLiteral("rowid")));
        QCOMPARE(f.posted.size(), 2);
        // After the move, "▶" marks the current browse row and the row left behind has no mark.
        QCOMPARE(f.set.indicatorMark(1), QStringLiteral("▶"));
        QCOMPARE(f.set.indicatorMark(0), QString());
    }

    // Six cases: each of the three failures, once while inserting and once while editing row 1.
    void refusedOrFailedPostKeepsTheInput_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<Failure>("failure");
        for (bool inserting : {true, false}) {
            const char* kind = inserting ? "insert" : "edit";
            QTest::addRow("%s refused", kind) << inserting << Failure::Refused;
            QTest::addRow("%s beforePost throws", kind) << inserting << Failure::MissingAmount;
            QTest::addRow("%s save throws", kind) << inserting << Failure::SaveThrows;
        }
    }

    void refusedOrFailedPostKeepsTheInput()
    {
        QFETCH(bool, inserting);
        QFETCH(Failure, failure);
        Fixture f;
        // Starting from row 1 lets the test check that cancelling an insert returns to row 1.
        QVERIFY(f.set.setCurrentRow(1));
        if (inserting)
            QVERIFY(f.set.append());
        const int row = f.set.currentRow();
        const QString name = failure == Failure::Refused ? QStringLiteral("   ") : QStringLiteral(" E ");
        f.set.setValue(QStringLiteral("xmmc"), name);
        f.set.setValue(QStringLiteral("gzl"), failure == Failure::MissingAmount ? QVariant() : QVariant(4.0));
        f.throwOnSave = failure == Failure::SaveThrows;

        if (failure == Failure::Refused)
            QVERIFY(!f.set.post());
        else
            QVERIFY_THROWS_EXCEPTION(UserError, f.set.post());
        // The row stays in edit mode with the user's input, untrimmed; nothing was saved.
        QCOMPARE(f.set.state(), inserting ? RecordSet::State::Inserting : RecordSet::State::Editing);
        QCOMPARE(f.set.currentRow(), row);
        QCOMPARE(f.set.currentValues().value(QStringLiteral("xmmc")).toString(), name);
        QVERIFY(f.saved.isEmpty() && f.posted.isEmpty());
        // A refused post also refuses the move and a new append.
        if (failure == Failure::Refused) {
            // The pending row blocks leaving it and starting another append.
            QVERIFY(!f.set.setCurrentRow(0));
            QVERIFY(!f.set.append());
            QCOMPARE(f.set.currentRow(), row);
        }

        // Cancel drops the insert or restores B 1, and in both cases leaves three rows with row 1
        // current.
        f.set.cancel();
        QCOMPARE(f.set.state(), RecordSet::State::Browse);
        QCOMPARE(f.set.rowCount(), 3);
        QCOMPARE(f.set.currentRow(), 1); // an insert goes back to the row it started from
        QCOMPARE(f.set.rowAt(1), item(QStringLiteral("B"), 1));
    }

    // Removal rules: a failing remove hook keeps the row, a pending insert is dropped without the
    // hook, a pending edit is dropped before the stored row is removed, and removing from an empty
    // set returns false.
    void removingRows()
    {
        Fixture f;
        QVERIFY(f.set.setCurrentRow(2));
        f.throwOnRemove = true;
        // The exception reaches the caller; the row stays and afterDelete is not called.
        QVERIFY_THROWS_EXCEPTION(UserError, f.set.removeCurrent());
        QCOMPARE(f.set.rowCount(), 3);
        QVERIFY(f.afterDeleted.isEmpty());

        f.throwOnRemove = false;
        QVERIFY(f.set.removeCurrent()); // the last row: the new last one becomes current
        QCOMPARE(f.removed, QList<Row>{item(QStringLiteral("C"), 3)});
        QCOMPARE(f.afterDeleted, f.removed);
        QCOMPARE(f.set.currentRow(), 1);

        // A pending insert is only dropped; a pending edit is dropped before the stored row is removed.
        QVERIFY(f.set.append());
        QVERIFY(f.set.removeCurrent());
        QCOMPARE(f.removed.size(), 1);
        QCOMPARE(f.set.rowCount(), 2);
        // Row 1 (B) is current. The change starts an edit, and removing drops the edit first, so
        // the hook receives B with its stored values.
        f.set.setValue(QStringLiteral("xmmc"), QStringLiteral("changed"));
        QVERIFY(f.set.removeCurrent());
        QCOMPARE(f.removed.last(), item(QStringLiteral("B"), 1));

        // Removing A, the last row left, leaves no current row (-1), and a further remove returns
        // false. afterDelete was called for C, B and A, but not for the dropped insert.
        QVERIFY(f.set.removeCurrent());
        QCOMPARE(f.set.currentRow(), -1);
        QVERIFY(!f.set.removeCurrent());
        QCOMPARE(f.afterDeleted.size(), 3);
    }

    // Append fails when beforeInsert refuses or the set is closed. Reopening with no rows leaves
    // no current row, and an append then becomes row 0.
    void closedSetAndRefusedInsert()
    {
        Fixture f;
        f.allowInsert = false;
        QVERIFY(!f.set.append());
        QCOMPARE(f.set.rowCount(), 3);
        f.allowInsert = true;
        f.set.close();
        QVERIFY(!f.set.isOpen());
        QVERIFY(!f.set.append());
        f.set.open({});
        QCOMPARE(f.set.currentRow(), -1);
        QVERIFY(f.set.append());
        QCOMPARE(f.set.currentRow(), 0);
    }

    void displaySumAndSort()
    {
        Fixture f;
        // gzl displays with one decimal, so 1 shows as "1.0", while EditRole gives the raw number.
        QCOMPARE(f.set.data(f.set.index(0, 2)).toString(), QStringLiteral("2.5"));
        QCOMPARE(f.set.data(f.set.index(1, 2)).toString(), QStringLiteral("1.0"));
        QCOMPARE(f.set.data(f.set.index(1, 2), Qt::EditRole).toDouble(), 1.0);
        // 2.5 + 1 + 3 = 6.5.
        QCOMPARE(f.set.sum(QStringLiteral("gzl")).toDouble(), 6.5);
        // Column 0 was declared not editable, so it has no edit flag and setData on it fails.
        QVERIFY(!(f.set.flags(f.set.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!f.set.setData(f.set.index(0, 0), QStringLiteral("x")));
        // Row 0 is current, so row 1 refuses the edit.
        QVERIFY(!f.set.setData(f.set.index(1, 1), QStringLiteral("x"))); // only the current row edits
        // A cleared cell is a missing value, which is not shown as 0.0.
        QVERIFY(f.set.setData(f.set.index(0, 2), QString()));
        QVERIFY(f.set.currentValues().value(QStringLiteral("gzl")).isNull());
        QCOMPARE(f.set.data(f.set.index(0, 2)).toString(), QString());
        f.set.cancel();

        QVERIFY(f.set.setCurrentRow(1)); // "B", 1.0
        // Descending by gzl gives C 3, A 2.5, B 1. The current row follows B to index 2.
        f.set.sort(2, Qt::DescendingOrder);
        QCOMPARE(f.set.rowAt(0).value(QStringLiteral("xmmc")).toString(), QStringLiteral("C"));
        QCOMPARE(f.set.currentRow(), 2);
        QCOMPARE(f.set.currentValues().value(QStringLiteral("xmmc")).toString(), QStringLiteral("B"));
    }
};

// Only the model is tested, so no widget application is needed.
QTEST_GUILESS_MAIN(TestRecordSet)
#include "test_record_set.moc"
