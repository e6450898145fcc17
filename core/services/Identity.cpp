#include "Identity.h"

#include <pwd.h>
#include <unistd.h>

namespace hf {

QString GetWinBenutzer() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name).left(50);
    return QStringLiteral("PC ") + GetCompName();
}

QString GetCompName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buf);
}

QString GetPDCName(const QString&, const QString&) { return {}; }

} // namespace hf
