#pragma once

#include <functional>

class QDialog;

// Every modal window of the program is run through here: exec() in the
// program; a test installs a runner that fills the window in and presses its
// buttons instead of entering a nested event loop.
namespace ModalRunner {

int run(QDialog& dialog);

using Runner = std::function<int(QDialog&)>;
// An empty runner restores exec().
void setRunner(Runner runner);

// Installs a runner for one scope.
class Scoped
{
public:
    explicit Scoped(Runner runner) { setRunner(std::move(runner)); }
    ~Scoped() { setRunner({}); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
};

} // namespace ModalRunner
