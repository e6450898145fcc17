// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An export never leaves a half-written file under the target's name: it is written to a
// temporary file beside the target and renamed over it when complete. A target that is a
// symbolic link is refused: the link may lead anywhere, and who planted it is unknown.
#include "services/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTemporaryFile;

namespace hf::exports {

// The failure to write an export to path: the message names the file, the cause goes to
// the exports' log.
Result ExportFailure(const QString& path, const QString& cause);
// Writes bytes atomically (below) as an export's result.
Result WriteExport(const QString& target, const QByteArray& bytes);

// Whether the path itself is a symbolic link (whether or not it leads anywhere).
bool IsSymbolicLink(const QString& path);

// False (with the reason in *error) when the file could not be written; the target is
// then as it was.
bool WriteFileAtomically(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// For writers that make the file themselves: a fresh file beside the target, made with an
// unpredictable name and exclusive create; commit() renames it over the target, and an
// uncommitted file is removed.
class TempBeside {
public:
    explicit TempBeside(const QString& target);
    ~TempBeside();
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    bool valid() const { return !m_path.isEmpty(); }
    // Why no temporary file could be made.
    const QString& errorString() const { return m_error; }
    const QString& path() const { return m_path; }
    // Writes bytes into the temporary file (for writers that hand over all bytes at once).
    bool write(const QByteArray& bytes, QString* error = nullptr);
    bool commit(QString* error = nullptr);

private:
    QString m_target;
    QString m_path;
    QString m_error;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_committed = false;
};

} // namespace hf::exports
