// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf {

// Walks through every page of both wizards and the small windows on a throwaway
// database and settings, and saves a picture of each into dir ("de" or "en" texts).
// Also prints each page's tab order, for review.
int RunShotTour(const QString& dir, const QString& lang);

} // namespace hf
