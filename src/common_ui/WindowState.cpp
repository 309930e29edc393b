/*
 * Saves and restores the state of a window's controls in an INI file, with one section per named
 * form. saveForm and restoreForm walk the widget tree in creation order. kindOf decides how each
 * named object is kept, saveValue and restoreValue write or read its key, splitter panels go
 * through saveSizePanel and restoreSizePanel, and a child window gets its own section through a
 * nested call. Top-level windows also keep their position and size, which restoreBounds fits back
 * onto a screen's work area through keepOnWorkArea. Controls and panels whose tag equals the skip
 * tag are neither written nor read.
 */
#include "WindowState.h"

#include "IniFile.h"
#include "ProgramHome.h"
#include "Scramble.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <functional>
#include <numeric>
#include <optional>

namespace {

// Smallest window size keepOnWorkArea allows, even when the work area is smaller.
constexpr int MinWidth = 100;
constexpr int MinHeight = 80;

// How an object's value is kept. kindOf picks one kind per object, and saveValue and restoreValue
// switch on it.
enum class Kind {
    None, // a container or a widget whose state is not kept: look inside it
    Password,
    LineEdit,
    SpinBox,
    DoubleSpinBox,
    ListCombo,
    EditCombo,
    CheckButton,
    RadioGroupBox,
    ButtonGroup,
    RadioMember, // kept by its radio group
    ToolButton,
    Slider,
    ColorDialog,
    Menu,
};

bool isStored(const QObject* o)
{
    // Only named objects are kept, because the name is the INI key. Names starting with "qt_"
    // belong to Qt's own internal children and are skipped.
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

int tagOf(const QObject* o)
{
    // A missing tag property reads as 0.
    return o->property(WindowStateTagProperty).toInt();
}

bool isSizePanel(const QObject* o)
{
    // Any widget placed directly in a QSplitter is a size panel, whatever its own type.
    return o->isWidgetType() && qobject_cast<const QSplitter*>(o->parent()) != nullptr;
}

bool isChildForm(const QObject* o)
{
    const auto* w = qobject_cast<const QWidget*>(o);
    // Menus and colour dialogs are windows too, but they are kept as values of the enclosing form,
    // not as forms of their own.
    return w && w->isWindow() && !qobject_cast<const QMenu*>(w) && !qobject_cast<const QColorDialog*>(w);
}

QList<QAbstractButton*> groupBoxRadios(const QGroupBox* box)
{
    QList<QAbstractButton*> out;
    // Only direct children count, in creation order, and that order fixes the index saved for the
    // group box.
    for (QObject* child : box->children()) {
        if (auto* radio = qobject_cast<QRadioButton*>(child))
            out << radio;
    }
    return out;
}

bool isRadioGroupBox(const QObject* o)
{
    const auto* box = qobject_cast<const QGroupBox*>(o);
    return box && isStored(box) && !groupBoxRadios(box).isEmpty();
}

bool inRadioGroup(const QRadioButton* radio)
{
    // A radio button is left to its group when it belongs to a named QButtonGroup or sits in a
    // named group box holding radios. Otherwise it is kept alone, like a check box.
    return (radio->group() && isStored(radio->group())) || isRadioGroupBox(radio->parent());
}

Kind kindOf(const QObject* o)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(o))
        return edit->echoMode() == QLineEdit::Normal ? Kind::LineEdit : Kind::Password;
    if (qobject_cast<const QDoubleSpinBox*>(o))
        return Kind::DoubleSpinBox;
    if (qobject_cast<const QSpinBox*>(o))
        return Kind::SpinBox;
    if (const auto* combo = qobject_cast<const QComboBox*>(o))
        return combo->isEditable() ? Kind::EditCombo : Kind::ListCombo;
    if (const auto* radio = qobject_cast<const QRadioButton*>(o))
        return inRadioGroup(radio) ? Kind::RadioMember : Kind::CheckButton;
    if (qobject_cast<const QCheckBox*>(o))
        return Kind::CheckButton;
    if (qobject_cast<const QToolButton*>(o))
        return Kind::ToolButton;
    if (qobject_cast<const QSlider*>(o))
        return Kind::Slider;
    if (qobject_cast<const QColorDialog*>(o))
        return Kind::ColorDialog;
    if (qobject_cast<const QMenu*>(o))
        return Kind::Menu;
    if (qobject_cast<const QButtonGroup*>(o))
        return Kind::ButtonGroup;
    if (isRadioGroupBox(o))
        return Kind::RadioGroupBox;
    return Kind::None;
}

// Visits the objects below parent in creation order; visit returns true to
// look inside the object as well.
void walk(QObject* parent, const std::function<bool(QObject*)>& visit)
{
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (visit(child))
            walk(child, visit);
    }
}

// ---- values ------------------------------------------------------------------

int windowsColor(const QColor& c)
{
    // Red goes in the low byte, green next, and blue in bits 16-23, so QColor(0x12, 0x34, 0x56)
    // gives 0x563412. restoreValue unpacks the same layout.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QList<QAbstractButton*> radioItems(QObject* o)
{
    if (auto* group = qobject_cast<QButtonGroup*>(o))
        return group->buttons();
    // Only reached for the ButtonGroup and RadioGroupBox kinds, so anything that is not a
    // QButtonGroup is a group box.
    return groupBoxRadios(static_cast<QGroupBox*>(o));
}

int checkedIndex(const QList<QAbstractButton*>& items)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    // -1 when no button is checked.
    return -1;
}

void checkIndex(QObject* o, int index)
{
    const QList<QAbstractButton*> items = radioItems(o);
    if (index >= 0 && index < items.size()) {
        items[index]->setChecked(true);
        return;
    }
    // Out-of-range indices other than -1 leave the buttons untouched. -1 means no button was
    // checked when saved.
    if (index != -1)
        return;
    // No item checked: exclusive buttons only let go with exclusivity off.
    auto* group = qobject_cast<QButtonGroup*>(o);
    const bool exclusive = group && group->exclusive();
    if (exclusive)
        group->setExclusive(false);
    // Each button's own auto-exclusive flag is put back after it is unchecked.
    for (QAbstractButton* b : items) {
        const bool autoExclusive = b->autoExclusive();
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(autoExclusive);
    }
    if (exclusive)
        group->setExclusive(true);
}

QString menuKey(const QMenu* menu, const QAction* action)
{
    // Each checkable item gets its own key, made of the menu and action names joined by "_", such
    // as "viewMenu_showGrid".
    return menu->objectName() + QLatin1Char('_') + action->objectName();
}

template <typename F> void forEachMenuItem(QMenu* menu, F&& f)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // Unnamed or non-checkable actions have no state kept.
        if (action->isCheckable() && !action->objectName().isEmpty())
            f(action, menuKey(menu, action));
    }
}

void saveValue(IniFile& ini, const QString& section, QObject* o, Kind kind)
{
    const QString key = o->objectName();
    switch (kind) {
    case Kind::Password:
        ini.writeString(section, key, scrambleText(static_cast<QLineEdit*>(o)->text()));
        break;
    case Kind::LineEdit:
        ini.writeString(section, key, static_cast<QLineEdit*>(o)->text());
        break;
    case Kind::SpinBox:
        ini.writeInteger(section, key, static_cast<QSpinBox*>(o)->value());
        break;
    case Kind::DoubleSpinBox: {
        const auto* spin = static_cast<QDoubleSpinBox*>(o);
        // Written with the box's own decimals: 2.5 with 2 decimals is stored as "2.50".
        ini.writeString(section, key, QString::number(spin->value(), 'f', spin->decimals()));
        break;
    }
    case Kind::ListCombo:
        ini.writeInteger(section, key, static_cast<QComboBox*>(o)->currentIndex());
        break;
    case Kind::EditCombo:
        ini.writeString(section, key, static_cast<QComboBox*>(o)->currentText());
        break;
    case Kind::CheckButton:
        ini.writeBool(section, key, static_cast<QAbstractButton*>(o)->isChecked());
        break;
    case Kind::RadioGroupBox:
    case Kind::ButtonGroup:
        ini.writeInteger(section, key, checkedIndex(radioItems(o)));
        break;
    case Kind::ToolButton:
        // A tool button's tooltip is what is kept for it.
        ini.writeString(section, key, static_cast<QToolButton*>(o)->toolTip());
        break;
    case Kind::Slider:
        ini.writeInteger(section, key, static_cast<QSlider*>(o)->value());
        break;
    case Kind::ColorDialog:
        ini.writeInteger(section, key, windowsColor(static_cast<QColorDialog*>(o)->currentColor()));
        break;
    case Kind::Menu:
        forEachMenuItem(static_cast<QMenu*>(o), [&](QAction* action, const QString& itemKey) {
            ini.writeBool(section, itemKey, action->isChecked());
        });
        break;
    case Kind::None:
    case Kind::RadioMember:
        break;
    }
}

void restoreValue(const IniFile& ini, const QString& section, QObject* o, Kind kind)
{
    const QString key = o->objectName();
    // Menus are handled before the key check because their keys belong to the items, not to the
    // menu's own name.
    if (kind == Kind::Menu) {
        forEachMenuItem(static_cast<QMenu*>(o), [&](QAction* action, const QString& itemKey) {
            action->setChecked(ini.readBool(section, itemKey, action->isChecked()));
        });
        return;
    }
    // A missing key keeps the current value, without side effects.
    if (!ini.hasKey(section, key))
        return;
    const QString text = ini.readString(section, key);
    switch (kind) {
    case Kind::Password:
        // A damaged value must never stop the window from opening.
        if (!text.trimmed().isEmpty()) {
            try {
                static_cast<QLineEdit*>(o)->setText(unscrambleText(text));
            } catch (const std::exception&) {
            }
        }
        break;
    case Kind::LineEdit:
        static_cast<QLineEdit*>(o)->setText(text);
        break;
    case Kind::SpinBox: {
        auto* spin = static_cast<QSpinBox*>(o);
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Text that is not a whole number leaves the value unchanged. setValue still clamps to the
        // box's range.
        if (ok)
            spin->setValue(v);
        break;
    }
    case Kind::DoubleSpinBox: {
        auto* spin = static_cast<QDoubleSpinBox*>(o);
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (ok)
            spin->setValue(v);
        break;
    }
    case Kind::ListCombo: {
        auto* combo = static_cast<QComboBox*>(o);
        bool ok = false;
        int index = text.trimmed().toInt(&ok);
        // -1, which is saved when nothing was selected, is read as the first item.
        if (index == -1)
            index = 0;
        // Indices outside the current list leave the selection as it is.
        if (ok && index >= 0 && index < combo->count()) {
            combo->setCurrentIndex(index);
            combo->setToolTip(QString::number(index));
        }
        break;
    }
    case Kind::EditCombo:
        // Text that is not among the items is still shown, because the combo is editable.
        static_cast<QComboBox*>(o)->setCurrentText(text);
        break;
    case Kind::CheckButton: {
        auto* button = static_cast<QAbstractButton*>(o);
        // A checked radio button only lets go with its exclusivity off.
        const bool autoExclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(ini.readBool(section, key, button->isChecked()));
        button->setAutoExclusive(autoExclusive);
        break;
    }
    case Kind::RadioGroupBox:
    case Kind::ButtonGroup: {
        bool ok = false;
        const int index = text.trimmed().toInt(&ok);
        // Unreadable text leaves the group's checked button as it is.
        if (ok)
            checkIndex(o, index);
        break;
    }
    case Kind::ToolButton:
        static_cast<QToolButton*>(o)->setToolTip(text);
        break;
    case Kind::Slider: {
        auto* slider = static_cast<QSlider*>(o);
        slider->setValue(ini.readInteger(section, key, slider->value()));
        break;
    }
    case Kind::ColorDialog: {
        // Only plain RGB values; anything else keeps the current colour.
        const int v = ini.readInteger(section, key, -1);
        if (v >= 0 && v <= 0xFFFFFF)
            static_cast<QColorDialog*>(o)->setCurrentColor(
                QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
        break;
    }
    case Kind::Menu:
    case Kind::None:
    case Kind::RadioMember:
        break;
    }
}

// ---- bounds --------------------------------------------------------------------

const QScreen* screenOf(const QWidget* form)
{
    const QScreen* screen = form->screen();
    // Falls back to the primary screen when the widget has none.
    return screen ? screen : QGuiApplication::primaryScreen();
}

void restoreBounds(QWidget* form, const IniFile& ini, const QString& section)
{
    // Missing keys keep the window's current geometry.
    const int left = ini.readInteger(section, QStringLiteral("left"), form->x());
    const int top = ini.readInteger(section, QStringLiteral("top"), form->y());
    const int width = ini.readInteger(section, QStringLiteral("width"), form->width());
    const int height = ini.readInteger(section, QStringLiteral("height"), form->height());
    // Keep the window on the work area of the screen it was left on (a second
    // monitor, beside a panel), or of its own screen when that one is gone.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen)
        screen = screenOf(form);
    // With no screen at all, the saved geometry is applied unchecked.
    if (!screen) {
        form->move(left, top);
        form->resize(width, height);
        return;
    }
    const QRect bounds = keepOnWorkArea(left, top, width, height, screen->availableGeometry());
    form->move(bounds.topLeft());
    form->resize(bounds.size());
}

void fitToWorkArea(QWidget* form)
{
    const QScreen* screen = screenOf(form);
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    // The frame hangs half its side borders over the edges, so the client
    // area spans the whole width of the work area.
    const int border = form->frameGeometry().width() - form->width();
    const int caption = form->frameGeometry().height() - form->height();
    // With a 1920x1040 work area at (0,0) and a frame 16 wider and 31 taller than the client area,
    // the window moves to (-8, 0) and is resized to 1920x1009.
    form->move(work.left() - border / 2, work.top());
    form->resize(work.width(), work.height() - caption);
    // Before the first showing the frame is not known yet: the window manager
    // fits a maximised window, frame included, into the work area.
    form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

struct Options
{
    QString file;
    int skipTag = 0;
    bool restoreBounds = false;
    bool fillWorkArea = false;
};

void restoreForm(QWidget* form, const Options& opt)
{
    // A form without a usable name has no section, so neither it nor anything inside it is
    // restored.
    if (!isStored(form))
        return;
    const QString section = form->objectName();
    const IniFile ini(opt.file);
    // Only top-level windows have bounds. Saved bounds take precedence over filling the work area.
    if (form->isWindow()) {
        if (opt.restoreBounds)
            restoreBounds(form, ini, section);
        else if (opt.fillWorkArea)
            fitToWorkArea(form);
    }
    walk(form, [&](QObject* o) {
        if (isChildForm(o)) {
            // The child window uses its own name as its section. Returning false keeps the walk
            // from reading the child's controls into this form's section.
            restoreForm(static_cast<QWidget*>(o), opt);
            return false;
        }
        if (isSizePanel(o)) {
            if (isStored(o) && tagOf(o) != opt.skipTag)
                restoreSizePanel(ini, section, static_cast<QWidget*>(o));
            // Panels are containers too, so their contents are visited.
            return true;
        }
        const Kind kind = kindOf(o);
        if (kind == Kind::None)
            return true;
        if (isStored(o) && tagOf(o) != opt.skipTag)
            restoreValue(ini, section, o, kind);
        return kind == Kind::RadioGroupBox; // its other children are kept one by one
    });
}

void saveForm(QWidget* form, const Options& opt)
{
    if (!isStored(form))
        return;
    const QString section = form->objectName();
    // Released (and so written) on every way out, failures included.
    std::optional<IniFile> ini;
    ini.emplace(opt.file);
    // Written for every top-level window. Whether they are used is decided only when restoring.
    if (form->isWindow()) {
        ini->writeInteger(section, QStringLiteral("left"), form->x());
        ini->writeInteger(section, QStringLiteral("top"), form->y());
        ini->writeInteger(section, QStringLiteral("width"), form->width());
        ini->writeInteger(section, QStringLiteral("height"), form->height());
    }
    walk(form, [&](QObject* o) {
        if (isChildForm(o)) {
            // The child writes the same file: hand it over and read it back after.
            ini.reset();
            saveForm(static_cast<QWidget*>(o), opt);
            ini.emplace(opt.file);
            // The child's controls were already saved by the nested call, under its own section.
            return false;
        }
        if (isSizePanel(o)) {
            if (isStored(o) && tagOf(o) != opt.skipTag)
                saveSizePanel(*ini, section, static_cast<QWidget*>(o));
            return true;
        }
        const Kind kind = kindOf(o);
        if (kind == Kind::None)
            return true;
        if (isStored(o) && tagOf(o) != opt.skipTag)
            saveValue(*ini, section, o, kind);
        return kind == Kind::RadioGroupBox;
    });
}

} // namespace

void saveSizePanel(IniFile& ini, const QString& section, const QWidget* panel)
{
    // Both sizes are written. restoreSizePanel reads only the one along the splitter's
    // orientation.
    ini.writeInteger(section, panel->objectName() + QStringLiteral("_width"), panel->width());
    ini.writeInteger(section, panel->objectName() + QStringLiteral("_height"), panel->height());
}

void restoreSizePanel(const IniFile& ini, const QString& section, QWidget* panel)
{
    auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
    const int index = splitter ? splitter->indexOf(panel) : -1;
    // A panel not held by a splitter is left alone.
    if (index < 0)
        return;
    const bool horizontal = splitter->orientation() == Qt::Horizontal;
    const QString key =
        panel->objectName() + (horizontal ? QStringLiteral("_width") : QStringLiteral("_height"));
    if (!ini.hasKey(section, key))
        return;
    QList<int> sizes = splitter->sizes();
    // The larger of the summed panel sizes and the splitter's own extent along its orientation.
    const int total = std::max(std::accumulate(sizes.begin(), sizes.end(), 0),
                               horizontal ? splitter->width() : splitter->height());
    // A damaged value never hides the panel nor the rest of the window.
    const int wanted =
        std::clamp(ini.readInteger(section, key, sizes.value(index)), 16, std::max(16, total - 16));
    // With sizes {200, 600} and a saved 900, wanted clamps to 784 and the other panel keeps 16.
    // With {100, 300, 400} and a saved 200, the remaining 600 is split into {200, 300, 300}.
    int rest = std::max(total - wanted, sizes.size() > 1 ? 16 : 0);
    const int others = int(sizes.size()) - 1;
    for (int i = 0; i < sizes.size(); ++i)
        sizes[i] = i == index ? wanted : (others > 0 ? rest / others : 0);
    splitter->setSizes(sizes);
}

void fillWorkArea(QWidget* window)
{
    // A null window is ignored.
    if (window)
        fitToWorkArea(window);
}

QString defaultWindowStateFile()
{
    // The default file sits in the program's home folder and is named after the program.
    return programHome() + programName() + QStringLiteral(".ini");
}

void restoreWindowState(QWidget* form, const QString& iniFile, bool restoreBounds, int skipTag,
                        bool fillWorkArea)
{
    if (!form)
        return;
    // An empty file name selects the default file.
    const Options opt{iniFile.isEmpty() ? defaultWindowStateFile() : iniFile, skipTag, restoreBounds,
                      fillWorkArea};
    restoreForm(form, opt);
}

void saveWindowState(QWidget* form, const QString& iniFile, int skipTag)
{
    if (!form)
        return;
    const Options opt{iniFile.isEmpty() ? defaultWindowStateFile() : iniFile, skipTag, false, false};
    saveForm(form, opt);
}

QRect keepOnWorkArea(int left, int top, int width, int height, const QRect& work)
{
    // Width and height are capped at the work area first and then raised to the minimums, so the
    // minimum wins on a very small screen.
    width = std::max(MinWidth, std::min(width, work.width()));
    height = std::max(MinHeight, std::min(height, work.height()));
    // With a 1920x1040 work area at (0,0), left 2000 and width 800 become left 1120, so the right
    // edge meets the work area's. A top of -50 becomes 0.
    if (left < work.left())
        left = work.left();
    if (left > work.right())
        left = work.right() + 1 - width;
    if (top < work.top())
        top = work.top();
    if (top > work.bottom())
        top = work.bottom() + 1 - height;
    return QRect(left, top, width, height);
}
