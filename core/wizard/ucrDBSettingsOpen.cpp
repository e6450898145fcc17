// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageParts_p.h"

namespace hf {

ucrDBSettingsOpen::ucrDBSettingsOpen(QWidget* parent) : LocationPage(QStringLiteral("ucrDBSettingsOpen"), parent) {}

bool ucrDBSettingsOpen::Validate(bool bolForward) {
    if (!store())
        return true;
    if (!bolForward) {
        if (CurrentProgram() == Program::Profiles)
            return true;
        // Back leads to the choice of path, never onto the end page of the create path.
        if (frame())
            frame()->SetStep(kChoiceStep);
        return false;
    }
    const QString location = GetDatabase();
    const QFileInfo file(location);
    const bool server = location.contains(QLatin1String("ODBC;"), Qt::CaseInsensitive);
    if (!server && !(file.isFile() && file.size() > 0)) {
        informationBox(msg(3) + QLatin1Char('\n') + msg(4));
        return false;
    }
    if (!openShownLocation())
        return false;
    store()->MakeCurrent();
    return true;
}

} // namespace hf
