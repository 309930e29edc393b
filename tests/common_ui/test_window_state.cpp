/*
 * Tests that save and restore a form's widget values, geometry and splitter widths, written to an
 * ini section named after the form's object name. makeForm builds a form with one widget of each
 * kind kept, fill moves every value away from its design, and snapshot captures them by name so
 * whole forms can be compared. Keys seen in the file are widget names, `menu_action` for checkable
 * menu items, the group name with the checked index for radio groups, and `panel_width` for
 * splitter panes. init gives each test function and data row a new empty ini file. Geometry is
 * clamped to the work area only on restore, never on save.
 */
#include "IniFile.h"
#include "ProgramHome.h"
#include "Scramble.h"
#include "TestHome.h"
#include "WindowState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Object name of the form and so the ini section its state goes under.
const QString Section = QStringLiteral("f_main");
// Geometry every form is built with. Restores that reject stored bounds fall back to it (x 30, y
// 40, width 300, height 200).
const QRect designed(30, 40, 300, 200);

// Qt parent ownership deletes the widget with its parent. The object name is what the state is
// keyed on.
template <typename T, typename P> T* make(P* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// One widget of every kind the window state keeps, a tagged one, a child
// window with a widget of its own, and containers without names.
std::unique_ptr<QWidget> makeForm()
{
    auto form = std::make_unique<QWidget>();
    QWidget* f = form.get();
    f->setObjectName(Section);
    f->setGeometry(designed);
    make<QLineEdit>(f, "e_name");
    // Password echo mode makes its text stored only in scrambled form.
    make<QLineEdit>(f, "e_pswd")->setEchoMode(QLineEdit::Password);
    make<QSpinBox>(f, "se_count")->setRange(0, 100);
    auto* rate = make<QDoubleSpinBox>(f, "se_rate");
    rate->setRange(0, 10);
    rate->setDecimals(2);
    make<QComboBox>(f, "cb_list")->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto* edit = make<QComboBox>(f, "cb_edit");
    edit->setEditable(true);
    edit->addItems({QStringLiteral("x"), QStringLiteral("y")});
    make<QCheckBox>(f, "ck_top");

    // Has no name, so the radios inside are found only if the walk goes through unnamed
    // containers.
    auto* panel = new QWidget(f); // unnamed container: its children still count
    make<QRadioButton>(panel, "rb_day")->setChecked(true);
    make<QRadioButton>(panel, "rb_week");

    // Radios in this group box are saved as one rg_kind key holding the checked index, not one key
    // per radio.
    auto* box = make<QGroupBox>(f, "rg_kind");
    make<QRadioButton>(box, "rg_kind_0")->setChecked(true);
    make<QRadioButton>(box, "rg_kind_1");
    make<QRadioButton>(box, "rg_kind_2");
    make<QLineEdit>(box, "e_in_box");

    // The button group is saved as bg_mode with the checked index, even though its buttons sit in
    // another unnamed panel.
    auto* modes = make<QButtonGroup>(f, "bg_mode");
    auto* panel2 = new QWidget(f);
    modes->addButton(make<QRadioButton>(panel2, "rb_mode_a"));
    modes->addButton(make<QRadioButton>(panel2, "rb_mode_b"));

    make<QSlider>(f, "tb_level")->setRange(0, 50);
    make<QToolButton>(f, "sb_hint")->setToolTip(QStringLiteral("原提示"));
    make<QColorDialog>(f, "ColorDialog1")->setCurrentColor(Qt::white);
    auto* menu = make<QMenu>(f, "PopupMenu1");
    // N9 and N28 are checkable and get PopupMenu1_ keys. N1 is not checkable and gets none. Only
    // N28 starts checked.
    for (const char* name : {"N9", "N28", "N1"}) {
        QAction* a = menu->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(qstrcmp(name, "N1") != 0);
        a->setChecked(qstrcmp(name, "N28") == 0);
    }
    // Tag 1 is the tag the tests pass as skipTag, so this field is normally left out.
    make<QLineEdit>(f, "e_skip")->setProperty(WindowStateTagProperty, 1);

    // Child window whose widgets go into their own f_child section, not the form's.
    auto* child = make<QDialog>(f, "f_child");
    make<QLineEdit>(child, "e_inner");
    return form;
}

template <typename T> T* find(QWidget* form, const char* name)
{
    // Q_ASSERT stops debug builds at a mistyped name.
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(w);
    return w;
}

void fill(QWidget* f)
{
    // Spaces and quotes check that the text passes the ini format unchanged.
    find<QLineEdit>(f, "e_name")->setText(QStringLiteral("岫禾 工作日志 'quoted'"));
    find<QLineEdit>(f, "e_pswd")->setText(QStringLiteral("密码pw"));
    find<QSpinBox>(f, "se_count")->setValue(42);
    find<QDoubleSpinBox>(f, "se_rate")->setValue(2.5);
    find<QComboBox>(f, "cb_list")->setCurrentIndex(2);
    find<QComboBox>(f, "cb_edit")->setCurrentText(QStringLiteral("自己写的"));
    find<QCheckBox>(f, "ck_top")->setChecked(true);
    find<QRadioButton>(f, "rb_week")->setChecked(true);
    find<QRadioButton>(f, "rg_kind_2")->setChecked(true);
    find<QLineEdit>(f, "e_in_box")->setText(QStringLiteral("in box"));
    find<QRadioButton>(f, "rb_mode_b")->setChecked(true);
    find<QSlider>(f, "tb_level")->setValue(33);
    find<QToolButton>(f, "sb_hint")->setToolTip(QStringLiteral("新提示"));
    // Saved as one integer, red + green·256 + blue·65536: 0x12 + 0x3400 + 0x560000 = 5649426.
    find<QColorDialog>(f, "ColorDialog1")->setCurrentColor(QColor(0x12, 0x34, 0x56));
    // N9 becomes checked and N28 unchecked, the reverse of the design.
    find<QMenu>(f, "PopupMenu1")->actions()[0]->setChecked(true);
    find<QMenu>(f, "PopupMenu1")->actions()[1]->setChecked(false);
    find<QLineEdit>(f, "e_skip")->setText(QStringLiteral("not kept"));
    find<QLineEdit>(f, "e_inner")->setText(QStringLiteral("子窗口"));
    // savedFile expects these four numbers as left, top, width and height.
    f->setGeometry(50, 60, 320, 240);
}

// Everything the window state covers, by name.
QVariantMap snapshot(QWidget* f)
{
    // Keyed by object name, so two snapshots compare equal only if every covered value matches.
    // Menu items use their own names.
    QVariantMap m;
    m[QStringLiteral("geometry")] = f->geometry();
    for (const char* name : {"e_name", "e_pswd", "e_in_box", "e_skip", "e_inner"})
        m[QString::fromLatin1(name)] = find<QLineEdit>(f, name)->text();
    m[QStringLiteral("se_count")] = find<QSpinBox>(f, "se_count")->value();
    m[QStringLiteral("se_rate")] = find<QDoubleSpinBox>(f, "se_rate")->value();
    m[QStringLiteral("cb_list")] = find<QComboBox>(f, "cb_list")->currentIndex();
    m[QStringLiteral("cb_edit")] = find<QComboBox>(f, "cb_edit")->currentText();
    for (const char* name :
         {"ck_top", "rb_day", "rb_week", "rg_kind_0", "rg_kind_1", "rg_kind_2", "rb_mode_a", "rb_mode_b"})
        m[QString::fromLatin1(name)] = find<QAbstractButton>(f, name)->isChecked();
    m[QStringLiteral("tb_level")] = find<QSlider>(f, "tb_level")->value();
    m[QStringLiteral("sb_hint")] = find<QToolButton>(f, "sb_hint")->toolTip();
    m[QStringLiteral("ColorDialog1")] = find<QColorDialog>(f, "ColorDialog1")->currentColor();
    for (QAction* a : find<QMenu>(f, "PopupMenu1")->actions())
        m[a->objectName()] = a->isChecked();
    return m;
}

QRect workArea()
{
    // Available geometry is the screen area without panels. The bound tests derive their expected
    // edges from it.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

class TestWindowState : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Path of the ini file in this test's temporary directory.
    QString m_file;

    // Writes raw text straight into a section, so restore can be fed values that save never
    // writes.
    void writeIni(const QString& section, const QMap<QString, QString>& values)
    {
        IniFile ini(m_file);
        for (auto it = values.begin(); it != values.end(); ++it)
            ini.writeString(section, it.key(), it.value());
    }

private slots:
    // QtTest calls init before every test function and every data row, so no earlier file can leak
    // in.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        m_file = m_tmp->filePath(QStringLiteral("state.ini"));
    }

    void roundTrip()
    {
        auto saved = makeForm();
        fill(saved.get());
        saveWindowState(saved.get(), m_file, 1);

        auto restored = makeForm();
        // Taken before restoring, to prove each restored value differs from the design.
        const QVariantMap designed = snapshot(restored.get());
        restoreWindowState(restored.get(), m_file, true, 1, false);

        QVariantMap expected = snapshot(saved.get());
        // Tagged 1 and restored with skip tag 1, so it must keep its designed text.
        expected[QStringLiteral("e_skip")] = designed[QStringLiteral("e_skip")]; // tagged 1: left alone
        const QVariantMap got = snapshot(restored.get());
        // Values fill() leaves as designed; every other one must have moved.
        const QStringList sameAsDesigned{QStringLiteral("e_skip"), QStringLiteral("N1"),
                                         QStringLiteral("rg_kind_1"), QStringLiteral("rb_mode_a")};
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(got[it.key()] == it.value(), qPrintable(it.key()));
            // Without this check, a value fill never changed would match trivially and prove
            // nothing about restore.
            if (!sameAsDesigned.contains(it.key()))
                QVERIFY2(designed[it.key()] != it.value(),
                         qPrintable(it.key() + QStringLiteral(" not changed by fill")));
        }
        // Restoring a list combo sets its tooltip to the stored index text.
        QCOMPARE(find<QComboBox>(restored.get(), "cb_list")->toolTip(), QStringLiteral("2"));
    }

    void savedFile()
    {
        auto form = makeForm();
        fill(form.get());
        // Qt ignores setChecked on a non-checkable action, so N1 still gets no key.
        find<QMenu>(form.get(), "PopupMenu1")->actions()[2]->setChecked(true); // not checkable: no effect
        saveWindowState(form.get(), m_file, 1);

        const IniFile ini(m_file);
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("left"), QStringLiteral("50")},
            {QStringLiteral("top"), QStringLiteral("60")},
            {QStringLiteral("width"), QStringLiteral("320")},
            {QStringLiteral("height"), QStringLiteral("240")},
            {QStringLiteral("e_name"), QStringLiteral("岫禾 工作日志 'quoted'")},
            {QStringLiteral("se_count"), QStringLiteral("42")},
            {QStringLiteral("se_rate"), QStringLiteral("2.50")},
            {QStringLiteral("cb_list"), QStringLiteral("2")},
            {QStringLiteral("cb_edit"), QStringLiteral("自己写的")},
            {QStringLiteral("ck_top"), QStringLiteral("1")},
            {QStringLiteral("rb_day"), QStringLiteral("0")},
            {QStringLiteral("rb_week"), QStringLiteral("1")},
            {QStringLiteral("rg_kind"), QStringLiteral("2")},
            {QStringLiteral("e_in_box"), QStringLiteral("in box")},
            {QStringLiteral("bg_mode"), QStringLiteral("1")},
            {QStringLiteral("tb_level"), QStringLiteral("33")},
            {QStringLiteral("sb_hint"), QStringLiteral("新提示")},
            {QStringLiteral("ColorDialog1"), QString::number(0x12 + (0x34 << 8) + (0x56 << 16))},
            {QStringLiteral("PopupMenu1_N9"), QStringLiteral("1")},
            {QStringLiteral("PopupMenu1_N28"), QStringLiteral("0")},
        };
        for (const auto& [key, value] : expected)
            QVERIFY2(ini.readString(Section, key, QStringLiteral("<missing>")) == value, qPrintable(key));
        QCOMPARE(ini.readString(QStringLiteral("f_child"), QStringLiteral("e_inner")),
                 QStringLiteral("子窗口"));
        // Grouped radios are kept under their group name, so rg_kind_0 and rb_mode_a have no keys.
        // The menu itself has no key, and the child window is its own section.
        for (const char* absent :
             {"e_skip", "PopupMenu1_N1", "rg_kind_0", "rb_mode_a", "PopupMenu1", "f_child"})
            QVERIFY2(!ini.hasKey(Section, QString::fromLatin1(absent)), absent);

        // The password is on disk only scrambled.
        const QString stored = ini.readString(Section, QStringLiteral("e_pswd"));
        QCOMPARE(unscrambleText(stored), QStringLiteral("密码pw"));
        QFile raw(m_file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // The password's ASCII tail must not appear in the raw bytes, while ordinary text is
        // stored readable as UTF-8.
        QVERIFY(!bytes.contains("pw"));
        QVERIFY(bytes.contains(QStringLiteral("岫禾 工作日志").toUtf8()));
    }

    void defaultFileIsTheProgramsIni()
    {
        // An empty file name resolves through TestHome's program home to qvdesktop.ini.
        TestHome home;
        auto form = makeForm();
        fill(form.get());
        saveWindowState(form.get(), QString(), 1);
        QCOMPARE(defaultWindowStateFile(), home.path(QStringLiteral("qvdesktop.ini")));
        QVERIFY(IniFile(defaultWindowStateFile()).hasKey(Section, QStringLiteral("left")));
        auto restored = makeForm();
        restoreWindowState(restored.get(), QString(), true, 1, false);
        // The child window's section comes back from the default file too.
        QCOMPARE(find<QLineEdit>(restored.get(), "e_inner")->text(), QStringLiteral("子窗口"));
    }

    void boundsKeptOnTheWorkArea_data()
    {
        QTest::addColumn<QStringList>("stored"); // left, top, width, height; "-" = no key
        QTest::addColumn<QRect>("expected");
        // Clamp results depend on the work area size W × H.
        const int W = workArea().width();
        const int H = workArea().height();
        const QString n = QStringLiteral("-");
        QTest::newRow("in range") << QStringList{"10", "20", "400", "300"} << QRect(10, 20, 400, 300);
        // Width 50 is raised to 100; in the next row height 10 is raised to 80. Negative left and
        // top become 0.
        QTest::newRow("width 50") << QStringList{n, n, "50", n} << QRect(30, 40, 100, 200);
        QTest::newRow("height 10") << QStringList{n, n, n, "10"} << QRect(30, 40, 300, 80);
        QTest::newRow("left -20") << QStringList{"-20", n, n, n} << QRect(0, 40, 300, 200);
        QTest::newRow("top -5") << QStringList{n, "-5", n, n} << QRect(30, 0, 300, 200);
        // A top at or past H moves the window up so its bottom sits on the work area's bottom: H −
        // 200.
        QTest::newRow("top at work height")
            << QStringList{n, QString::number(H), n, n} << QRect(30, H - 200, 300, 200);
        QTest::newRow("top beyond work area")
            << QStringList{n, QString::number(H + 500), n, n} << QRect(30, H - 200, 300, 200);
        QTest::newRow("left at work width")
            << QStringList{QString::number(W), n, n, n} << QRect(W - 300, 40, 300, 200);
        // An oversized window is cut to the whole work area.
        QTest::newRow("wider and taller than work area")
            << QStringList{n, n, QString::number(W + 500), QString::number(H + 1)} << QRect(30, 40, W, H);
        // Text that is not a whole number is ignored key by key. Here every key fails, so the
        // design stays.
        QTest::newRow("not numbers") << QStringList{"abc", "", "12px", "1e3"} << designed;
        QTest::newRow("beyond int") << QStringList{"99999999999", n, n, "-99999999999"} << designed;
        // Left becomes 0, width W and height the minimum 80. Top 2147483647 then moves up to H −
        // 80.
        QTest::newRow("int extremes") << QStringList{"-2147483648", "2147483647", "2147483647", "-2147483648"}
                                      << QRect(0, H - 80, W, 80);
        QTest::newRow("nothing stored") << QStringList{n, n, n, n} << designed;
    }
    void boundsKeptOnTheWorkArea()
    {
        QFETCH(QStringList, stored);
        QFETCH(QRect, expected);
        const char* keys[] = {"left", "top", "width", "height"};
        // The unrelated key makes the section exist even for "nothing stored", so that row checks
        // absent keys rather than an absent section.
        QMap<QString, QString> values{{QStringLiteral("unrelated"), QStringLiteral("1")}};
        for (int i = 0; i < 4; ++i) {
            if (stored[i] != QLatin1String("-"))
                values[QString::fromLatin1(keys[i])] = stored[i];
        }
        writeIni(Section, values);
        QWidget form;
        form.setObjectName(Section);
        form.setGeometry(designed);
        restoreWindowState(&form, m_file, true, 1, false);
        QCOMPARE(QRect(form.pos(), form.size()), expected);
    }

    // Work areas that do not start at the origin: a left or top panel, a second monitor.
    void boundsKeptAgainstTheWorkAreaEdges_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("work");
        QTest::addColumn<QRect>("expected");
        // Panels and monitors the test machine need not have, given to keepOnWorkArea directly.
        const QRect leftPanel(48, 0, 1872, 1080), topPanel(0, 30, 1920, 1050), second(1920, 0, 1280, 1024);
        QTest::newRow("beside a left panel")
            << QRect(48, 100, 137, 137) << leftPanel << QRect(48, 100, 137, 137);
        QTest::newRow("under a left panel")
            << QRect(0, 100, 137, 137) << leftPanel << QRect(48, 100, 137, 137);
        // Top 15 is above the panel's 30, so it moves down to 30.
        QTest::newRow("under a top panel")
            << QRect(1783, 15, 137, 137) << topPanel << QRect(1783, 30, 137, 137);
        QTest::newRow("on the second monitor")
            << QRect(2000, 15, 137, 137) << second << QRect(2000, 15, 137, 137);
        // The monitor ends at 1920 + 1280 = 3200, so left becomes 3200 − 137 = 3063.
        QTest::newRow("past the second monitor")
            << QRect(3300, 15, 137, 137) << second << QRect(3063, 15, 137, 137);
        // Bottom edge 1024 − 200 gives top 824.
        QTest::newRow("below the second monitor")
            << QRect(2000, 1100, 300, 200) << second << QRect(2000, 824, 300, 200);
    }
    void boundsKeptAgainstTheWorkAreaEdges()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, work);
        QFETCH(QRect, expected);
        QCOMPARE(keepOnWorkArea(wanted.x(), wanted.y(), wanted.width(), wanted.height(), work), expected);
    }

    void boundsNotRestoredOrWorkAreaFilled()
    {
        // Stored bounds exist, yet with restore turned off the design stays. The last argument
        // still makes the window fill the work area.
        writeIni(Section, {{QStringLiteral("left"), QStringLiteral("5")},
                           {QStringLiteral("width"), QStringLiteral("500")}});
        QWidget form;
        form.setObjectName(Section);
        form.setGeometry(designed);
        restoreWindowState(&form, m_file, false, 1, false);
        QCOMPARE(form.geometry(), designed);
        restoreWindowState(&form, m_file, false, 1, true);
        QCOMPARE(form.geometry(), workArea());
    }

    void saveDoesNotClamp()
    {
        QWidget form;
        form.setObjectName(Section);
        // Off-screen and below-minimum values are written as they are.
        form.move(-20, 5000);
        form.resize(50, 40);
        saveWindowState(&form, m_file, 1);
        const IniFile ini(m_file);
        QCOMPARE(ini.readString(Section, QStringLiteral("left")), QStringLiteral("-20"));
        QCOMPARE(ini.readString(Section, QStringLiteral("top")), QStringLiteral("5000"));
        QCOMPARE(ini.readString(Section, QStringLiteral("width")), QStringLiteral("50"));
        QCOMPARE(ini.readString(Section, QStringLiteral("height")), QStringLiteral("40"));
    }

    void missingSectionChangesNothing()
    {
        // Data exists only in another section, so this form's section is absent.
        writeIni(QStringLiteral("f_other"), {{QStringLiteral("e_name"), QStringLiteral("elsewhere")},
                                             {QStringLiteral("left"), QStringLiteral("0")}});
        auto form = makeForm();
        fill(form.get());
        // States that any restore would visibly change, so an untouched form proves nothing was
        // applied.
        find<QComboBox>(form.get(), "cb_list")->setCurrentIndex(-1);
        find<QRadioButton>(form.get(), "rb_mode_b")->setChecked(false);
        const QVariantMap before = snapshot(form.get());
        restoreWindowState(form.get(), m_file, true, 1, false);
        QCOMPARE(snapshot(form.get()), before);
        QCOMPARE(find<QComboBox>(form.get(), "cb_list")->toolTip(), QString());
    }

    void password_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // Values unscrambleText accepts replace the text. Any other value keeps "current".
        QTest::newRow("scrambled") << scrambleText(QStringLiteral("新密码")) << "新密码";
        QTest::newRow("scrambled empty") << scrambleText(QString()) << "";
        QTest::newRow("not hex") << "ZZ-not-scrambled"
                                 << "current";
        QTest::newRow("bad key digits") << "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"
                                        << "current";
        QTest::newRow("blank") << "   "
                               << "current";
        QTest::newRow("clear text") << "secret"
                                    << "current";
    }
    void password()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        writeIni(Section,
                 {{QStringLiteral("e_pswd"), stored}, {QStringLiteral("e_name"), QStringLiteral("after")}});
        auto form = makeForm();
        find<QLineEdit>(form.get(), "e_pswd")->setText(QStringLiteral("current"));
        restoreWindowState(form.get(), m_file, true, 1, false);
        QCOMPARE(find<QLineEdit>(form.get(), "e_pswd")->text(), expected);
        QCOMPARE(find<QLineEdit>(form.get(), "e_name")->text(), QStringLiteral("after")); // went on
    }

    void listCombo_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("toolTip");
        // −1 counts as index 0 with tooltip "0". Rejected values keep the preset index 2 and leave
        // the tooltip empty.
        QTest::newRow("none selected counts as first") << "-1" << 0 << "0";
        QTest::newRow("in range") << "1" << 1 << "1";
        QTest::newRow("past the end") << "7" << 2 << "";
        QTest::newRow("below -1") << "-2" << 2 << "";
        QTest::newRow("not a number") << "b" << 2 << "";
    }
    void listCombo()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, toolTip);
        writeIni(Section, {{QStringLiteral("cb_list"), stored}});
        auto form = makeForm();
        auto* combo = find<QComboBox>(form.get(), "cb_list");
        // Preset so that a rejected value shows up as index 2.
        combo->setCurrentIndex(2);
        restoreWindowState(form.get(), m_file, true, 1, false);
        QCOMPARE(combo->currentIndex(), index);
        QCOMPARE(combo->toolTip(), toolTip);
    }

    void radioGroupsWithNothingChecked()
    {
        // −1 unchecks every radio in both groups, and the two loose radios are stored unchecked.
        writeIni(Section, {{QStringLiteral("rg_kind"), QStringLiteral("-1")},
                           {QStringLiteral("bg_mode"), QStringLiteral("-1")},
                           {QStringLiteral("rb_day"), QStringLiteral("0")},
                           {QStringLiteral("rb_week"), QStringLiteral("0")}});
        auto form = makeForm();
        fill(form.get());
        restoreWindowState(form.get(), m_file, true, 1, false);
        for (const char* name :
             {"rg_kind_0", "rg_kind_1", "rg_kind_2", "rb_mode_a", "rb_mode_b", "rb_day", "rb_week"})
            QVERIFY2(!find<QRadioButton>(form.get(), name)->isChecked(), name);
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity must be
        // on again afterwards.
        QVERIFY(find<QButtonGroup>(form.get(), "bg_mode")->exclusive());
        QVERIFY(find<QRadioButton>(form.get(), "rg_kind_0")->autoExclusive());
    }

    void nonsenseValuesKeepTheCurrentOnes()
    {
        // Each value is unreadable for its widget or out of range. Geometry is not restored
        // either, so the snapshot must be unchanged.
        writeIni(Section, {{QStringLiteral("se_count"), QStringLiteral("many")},
                           {QStringLiteral("se_rate"), QStringLiteral("")},
                           {QStringLiteral("ck_top"), QStringLiteral("maybe")},
                           {QStringLiteral("tb_level"), QStringLiteral("9e9")},
                           {QStringLiteral("rg_kind"), QStringLiteral("5")},
                           {QStringLiteral("ColorDialog1"), QStringLiteral("-16777201")},
                           {QStringLiteral("PopupMenu1_N9"), QStringLiteral("on")}});
        auto form = makeForm();
        fill(form.get());
        const QVariantMap before = snapshot(form.get());
        restoreWindowState(form.get(), m_file, false, 1, false);
        QCOMPARE(snapshot(form.get()), before);
    }

    void skipTag_data()
    {
        QTest::addColumn<int>("skipTag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("skip");
        // Untagged widgets have tag 0, so skipping 0 skips all of them.
        QTest::newRow("skip 1") << 1 << "stored"
                                << "designed";
        // Untagged widgets count as tag 0, so skipping 0 keeps e_name as designed while tagged
        // e_skip is restored.
        QTest::newRow("skip 0") << 0 << "designed"
                                << "stored";
    }
    void skipTag()
    {
        QFETCH(int, skipTag);
        QFETCH(QString, name);
        QFETCH(QString, skip);
        writeIni(Section, {{QStringLiteral("e_name"), QStringLiteral("stored")},
                           {QStringLiteral("e_skip"), QStringLiteral("stored")}});
        auto form = makeForm();
        find<QLineEdit>(form.get(), "e_name")->setText(QStringLiteral("designed"));
        find<QLineEdit>(form.get(), "e_skip")->setText(QStringLiteral("designed"));
        restoreWindowState(form.get(), m_file, true, skipTag, false);
        QCOMPARE(find<QLineEdit>(form.get(), "e_name")->text(), name);
        QCOMPARE(find<QLineEdit>(form.get(), "e_skip")->text(), skip);
    }

    // A resizable side panel keeps its width; damaged values neither hide it
    // nor push the rest of the window out.
    void sizePanel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("width");
        QTest::newRow("kept") << "260" << 260;
        // Negative widths fall to the 16-pixel minimum. A huge width leaves 16 pixels for the
        // other pane.
        QTest::newRow("negative") << "-40" << 16;
        QTest::newRow("huge") << "99999" << 800 - 16 - 1; // the splitter's handle takes a pixel
        // Not a number keeps the designed 213.
        QTest::newRow("not a number") << "wide" << 213;
    }
    void sizePanel()
    {
        QFETCH(QString, stored);
        QFETCH(int, width);
        // The splitter is 800 wide, and the 1-pixel handle leaves 213 + 586 for the two panes.
        const auto makeWindow = [] {
            auto w = std::make_unique<QWidget>();
            w->setObjectName(QStringLiteral("f_gzrz"));
            auto* splitter = new QSplitter(w.get());
            splitter->setHandleWidth(1);
            splitter->setGeometry(0, 0, 800, 400);
            make<QWidget>(splitter, "RzSizePanel1");
            splitter->addWidget(new QWidget);
            splitter->setSizes({213, 800 - 213 - 1});
            return w;
        };
        auto w = makeWindow();
        // The key is the pane's name followed by _width.
        writeIni(QStringLiteral("f_gzrz"), {{QStringLiteral("RzSizePanel1_width"), stored}});
        restoreWindowState(w.get(), m_file, false, 1, false);
        auto* splitter = w->findChild<QSplitter*>();
        QCOMPARE(splitter->sizes().value(0), width);

        // 300 + 499 + 1 = 800, so the sizes fit exactly. The saved 300 must come back in a fresh
        // window.
        splitter->setSizes({300, 499});
        saveWindowState(w.get(), m_file, 1);
        QCOMPARE(
            IniFile(m_file).readInteger(QStringLiteral("f_gzrz"), QStringLiteral("RzSizePanel1_width"), 0),
            300);
        auto again = makeWindow();
        restoreWindowState(again.get(), m_file, false, 1, false);
        QCOMPARE(again->findChild<QSplitter*>()->sizes().value(0), 300);
    }
};

// Q_OBJECT in a .cpp needs its moc output included after the class.
QTEST_MAIN(TestWindowState)
#include "test_window_state.moc"
