/*
 * Hands each modal dialog to the installed runner, or to exec() when no runner is set.
 */
#include "ModalRunner.h"

#include <QDialog>

namespace ModalRunner {
namespace {
Runner& current()
{
    static Runner runner;
    return runner;
}
} // namespace

int run(QDialog& dialog)
{
    if (current())
        return current()(dialog);
    return dialog.exec();
}

void setRunner(Runner runner)
{
    current() = std::move(runner);
}

} // namespace ModalRunner
