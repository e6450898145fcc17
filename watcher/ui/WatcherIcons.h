// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>

namespace hf::watcher {

// The three icons of objHFIcons: 1 recording, 2 paused, 3 no project (recording ended).
enum class WatcherIcon { Recording = 1, Paused = 2, NoProject = 3 };
QIcon MakeWatcherIcon(WatcherIcon which);

} // namespace hf::watcher
