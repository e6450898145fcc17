#include "About.h"

#include "services/Localize.h"
#include "services/UserInterface.h"
#include "services/modConst.h"

namespace hf::profiles {

// Kept in this one place until the shared About dialog takes it over.
void ShowProfilesAbout(QWidget* owner) {
    (void)owner;
    clsLocalize localize;
    localize.Init(ProgramName(), QStringLiteral("Main"));
    QString text = localize.getRegisteredString(20);
    if (text.isEmpty())
        text = QStringLiteral("Horaflux Profiles v1.30");
    ShowMessage(text, Msg::Information, QStringLiteral("Horaflux Profiles"));
}

} // namespace hf::profiles
