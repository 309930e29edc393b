#pragma once

#include <QString>
#include <stdexcept>

// The error every part of the program raises for a failure the user may see.
// Handlers catch it and show a fixed Chinese text, "\r" and message().
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};
