#pragma once
// An export never leaves a half-written file under the target's name: it is written to a
// temporary file beside the target and renamed over it when complete.
#include <QByteArray>
#include <QString>

namespace hf::exports {

// False (with the reason in *error) when the file could not be written; the target is
// then as it was.
bool WriteFileAtomically(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// For writers that make the file themselves: a fresh path beside the target; commit()
// renames it over the target, and an uncommitted file is removed.
class TempBeside {
public:
    explicit TempBeside(const QString& target);
    ~TempBeside();
    TempBeside(const TempBeside&) = delete;
    TempBeside& operator=(const TempBeside&) = delete;

    bool valid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    bool commit(QString* error = nullptr);

private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};

} // namespace hf::exports
