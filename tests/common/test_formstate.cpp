/*
 * Runs an empty Qt test object; QTEST_MAIN provides main() and runs its slots.
 */
#include <QtTest>
class TestFormState : public QObject { Q_OBJECT };
QTEST_MAIN(TestFormState)
#include "test_formstate.moc"
