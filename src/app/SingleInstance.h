#pragma once

#include <QString>
#include <memory>

class QLockFile;

// Keeps a second copy of the program from running: a lock file named
// "heetom_aipvm_lfr" in the user's runtime folder. The lock of a copy that
// died is taken over; the lock is released when this object goes.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& name = QStringLiteral("heetom_aipvm_lfr"));
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool acquired() const { return m_acquired; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};
