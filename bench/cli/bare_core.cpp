// The yardstick for the command-line companion's start: the smallest Qt Core
// program, which creates the application object, prints one line and ends.

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("0");
    return 0;
}
