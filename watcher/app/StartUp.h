// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <memory>

class QWidget;

namespace hf::watcher {

class StoreBackend;

// Message n of section Main; the designed text when the language file lacks it.
QString MainMessage(int n, const char* designed = nullptr);

// The database location of this run: HORAFLUX_DB when set (administrators, tests), else
// the deciphered setting Datenbank of the shared section; empty when neither names one.
QString WatcherDatabaseLocation();

// Opens the time database, running the set-up wizard when there is none or opening
// fails, makes it the program's store and loads the Windows user's profile. Null when no
// database could be set up or opened (the user has been told).
std::shared_ptr<StoreBackend> OpenWatcherStore(QWidget* owner);

} // namespace hf::watcher
