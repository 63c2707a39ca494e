/*
 * Reads the separator from the application's default QLocale, afresh on each call.
 */
#include "platform/decimalseparator.h"

#include <QLocale>

namespace strovik {

char userDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80)
        return char(point.at(0).unicode());
    return '.';
}

} // namespace strovik
