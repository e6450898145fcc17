// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/LocalTimeZone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace hf {

void PinLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The C library's own spelling of "the system zone"; Qt reads it as no explicit zone.
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

} // namespace hf
