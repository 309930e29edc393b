/*
 * Routes every dialog through Dialogs::instance(), which returns the object passed to setInstance
 * when there is one and otherwise a function-local QtDialogs. The Ui wrappers fix captions,
 * buttons and icons and then call messageBox on that instance, so an installed double sees those
 * calls too. QtDialogs maps each request onto the matching Qt dialog, parented to the given owner
 * or else the active window. It turns the Qt result into the interface's values: Dialogs button
 * codes, or nullopt or an empty string on cancel.
 */
#include "Dialogs.h"

#include "TextFontDialog.h"
#include "UserError.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// Set by setInstance; null means the Qt implementation is used. Nothing here deletes the object,
// so the caller must keep it alive while it is installed.
Dialogs* g_instance = nullptr;

// A null owner falls back to the active window, which may itself be null and then gives an
// unparented dialog.
QWidget* ownerOr(QWidget* owner)
{
    return owner ? owner : QApplication::activeWindow();
}
} // namespace

Dialogs& Dialogs::instance()
{
    static QtDialogs qtDialogs;
    // The static QtDialogs is built on the first call and is used whenever no other instance is
    // installed.
    return g_instance ? *g_instance : qtDialogs;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    g_instance = dialogs;
}

std::optional<Dialogs::TextFont> Dialogs::textFont(QWidget* owner, const TextFont& initial)
{
    // The base version asks for the font first; cancelling it cancels the whole step, and no
    // colour is asked for. Cancelling the colour picker keeps the chosen font and yields an
    // invalid QColor.
    const std::optional<QFont> f = font(owner, initial.font);
    if (!f)
        return std::nullopt;
    return TextFont{*f, color(owner, initial.color).value_or(QColor())};
}

namespace Ui {
void info(const QString& text, QWidget* owner)
{
    Dialogs::instance().messageBox(owner, text, QStringLiteral("提示"), Dialogs::Buttons::Ok,
                                   Dialogs::Icon::Information);
}

int askToSaveChanges(QWidget* owner)
{
    return Dialogs::instance().messageBox(owner, QStringLiteral("是否保存修改?"), QStringLiteral("提示"),
                                          Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
}

void warning(const QString& text, QWidget* owner)
{
    Dialogs::instance().messageBox(owner, text, QStringLiteral("警告"), Dialogs::Buttons::Ok,
                                   Dialogs::Icon::Warning);
}

bool confirm(const QString& text, QWidget* owner)
{
    // Only the OK answer counts; Cancel, or any other result the box reports, gives false.
    return Dialogs::instance().messageBox(owner, text, QStringLiteral("提示"), Dialogs::Buttons::OkCancel,
                                          Dialogs::Icon::Question) == Dialogs::Ok;
}
bool guarded(QWidget* owner, const std::function<void()>& command)
{
    // Only UserError is caught; any other exception reaches the caller.
    try {
        command();
        return true;
    } catch (const UserError& e) {
        warning(e.message(), owner);
        return false;
    }
}
} // namespace Ui

// ---- Qt dialogs ----------------------------------------------------------

int QtDialogs::messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                          Icon icon)
{
    QMessageBox box(ownerOr(owner));
    box.setWindowTitle(caption);
    // The program writes "\r" as its line break inside messages.
    QString shown = text;
    // Order matters: replacing "\r\n" first keeps one Windows break from becoming two, so
    // "a\r\nb\rc" becomes "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setIcon(icon == Icon::Warning    ? QMessageBox::Warning
                : icon == Icon::Question ? QMessageBox::Question
                                         : QMessageBox::Information);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Keeps the box above other windows, also when it has no owner.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Qt's standard-button codes are mapped to the Dialogs values (Ok 1, Yes 6, No 7); every other
    // result, Cancel included, is reported as Cancel (2).
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Ok;
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

std::optional<QString> QtDialogs::inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                           const QString& initial)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(ownerOr(owner), caption, prompt, QLineEdit::Normal, initial, &ok);
    // ok is false only when the user cancelled, so an accepted empty text is returned as an empty
    // string, not as nullopt.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtDialogs::openFileName(QWidget* owner, const QString& caption, const QString& dir,
                                const QString& filter)
{
    return QFileDialog::getOpenFileName(ownerOr(owner), caption, dir, filter);
}

QString QtDialogs::saveFileName(QWidget* owner, const QString& caption, const QString& proposed,
                                const QString& filter)
{
    // The program asks its own overwrite question, so the picker does not.
    return QFileDialog::getSaveFileName(ownerOr(owner), caption, proposed, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

std::optional<QColor> QtDialogs::color(QWidget* owner, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, ownerOr(owner));
    // QColorDialog::getColor returns an invalid colour when cancelled, which becomes nullopt here.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

std::optional<QFont> QtDialogs::font(QWidget* owner, const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, ownerOr(owner));
    if (!ok)
        return std::nullopt;
    return f;
}

QString QtDialogs::folder(QWidget* owner, const QString& title, const QString& initial)
{
    return QFileDialog::getExistingDirectory(ownerOr(owner), title, initial);
}

std::optional<Dialogs::TextFont> QtDialogs::textFont(QWidget* owner, const TextFont& initial)
{
    // Face, size, style and colour are chosen in a single dialog instead of the base version's two
    // pickers.
    TextFontDialog dialog(ownerOr(owner));
    dialog.setTextFont(initial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textFont();
}
