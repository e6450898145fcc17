// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace hf::checkedfiles {

// Remembers, per user, the state of each database file whose pages were last found sound,
// so that opening a file nobody changed since skips reading every page again. The state
// is the file's identity, size and both change times: any write (ours, another program's,
// a damaged disk's) changes the change time, which no one can set back.

// The file's state now; empty when it cannot be read or a write-ahead log goes with it
// (its pages are then not all in the file).
QString Stamp(const QString& path);
// Whether the file was found sound in exactly this state.
bool KnownSound(const QString& path, const QString& stamp);
// Remembers the state in which the file was found sound (best effort: a cache).
void RememberSound(const QString& path, const QString& stamp);

// Which kind of key opened the file last time ("plain", "saved", ...), so the next opening
// tries that one first: a wrong guess costs a key derivation. Only the kind is kept,
// never a key; empty when nothing is known.
QString OpeningKind(const QString& path);
// Best effort, written only when it differs from what is recorded.
void RememberOpeningKind(const QString& path, const QString& kind);

} // namespace hf::checkedfiles
