#pragma once

// The user's locale for the life of a test: its decimal separator is the one typed numbers use.

#include <QLocale>

namespace strovik {

class UserLocale {
public:
    explicit UserLocale(const QLocale &locale) : before_(QLocale()) { QLocale::setDefault(locale); }
    ~UserLocale() { QLocale::setDefault(before_); }
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

private:
    QLocale before_;
};

inline const QLocale kCommaLocale{QLocale::Russian, QLocale::Russia};
inline const QLocale kPointLocale{QLocale::English, QLocale::UnitedStates};

} // namespace strovik
