// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>

namespace hf::profiles {

// What the panels ask of the main window.
class ProfilesHost {
public:
    virtual ~ProfilesHost() = default;
    virtual void ShowGroupMembers(int level) = 0;
    virtual void ShowLocalRessources() = 0;
    virtual void ShowNetworkRessources() = 0;
    // Pops the user context menu up at the global position; returns after it closed.
    virtual void PopupContextMenu(const QPoint& globalPos) = 0;
};

} // namespace hf::profiles
