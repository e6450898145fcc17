#pragma once
class QWidget;

namespace hf::profiles {
// The About dialog in its Profiles form.
void ShowProfilesAbout(QWidget* owner);
}
