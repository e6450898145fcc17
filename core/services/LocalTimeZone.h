// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace hf {

// Reading a month or a filter turns thousands of stored local times into date-times. With
// TZ unset the C library re-checks /etc/localtime at each of those conversions (a file
// system look-up per value, most of the time of a long list). Naming the zone file once
// lets it read the file once; the zone is the one of the program's start, which is what a
// program that shows or exports a range wants. Call first in main, before any thread.
// A TZ the user set is left as it is.
void PinLocalTimeZone();

} // namespace hf
