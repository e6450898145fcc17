#include "LanguageDialog.h"

#include "services/modConst.h"

namespace hf::watcher {

// Seam until the language dialog of the common services has landed: no dialog yet.
void ShowLanguageDialog(QWidget*) {}

bool WatcherLanguageChosen() {
    return ReadSetting(kApplication, kSharedSection, QStringLiteral("language"), QStringLiteral("0")).trimmed() !=
           QLatin1String("0");
}

} // namespace hf::watcher
