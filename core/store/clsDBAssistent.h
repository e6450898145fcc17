#pragma once
#include "services/modConst.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QObject;

namespace hf {

class clsDatabase;

// The programs' handle on the set-up wizard: it owns a new, unconnected store that the
// wizard's pages connect, and says whether the wizard was finished. The wizard itself
// (windows) registers as the runner; without one, Show does nothing and IsOK stays false.
class clsDBAssistent {
public:
    // Shows the wizard with these page types, in this order, on the store; returns
    // whether the user finished it.
    using Runner = std::function<bool(clsDatabase& store, const QStringList& pageTypes, int windowState, QObject* parent)>;
    static void SetRunner(Runner runner);

    clsDBAssistent();
    std::shared_ptr<clsDatabase> GetDatabase() const { return m_db; }
    void Show(int windowState = 0, QObject* parent = nullptr);
    bool IsOK() const { return m_ok; }

    // The pages each program adds: the full path for the watcher and the time-sheet
    // program, the opening path only for Profiles.
    static QStringList PageTypes(Program program);

private:
    std::shared_ptr<clsDatabase> m_db;
    bool m_ok = false;
};

} // namespace hf
