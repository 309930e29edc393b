/*
 * Holds one replaceable clock. now() falls back to the system time while no provider is set, and
 * Fixed installs itself for its lifetime.
 */
#include "TimeSource.h"

namespace TimeSource {
namespace {
std::function<QDateTime()>& provider()
{
    static std::function<QDateTime()> p;
    return p;
}
} // namespace

QDateTime now()
{
    auto& p = provider();
    return p ? p() : QDateTime::currentDateTime();
}

void setProvider(std::function<QDateTime()> p)
{
    provider() = std::move(p);
}

Fixed::Fixed(const QDateTime& at) : m_at(at)
{
    setProvider([this] { return m_at; });
}

Fixed::~Fixed()
{
    setProvider({});
}

} // namespace TimeSource
