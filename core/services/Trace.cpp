#include "Trace.h"

namespace hf {
// Placeholder writers; the FULL-level files and window replace these.
void LogFunc(int, const QString&, const QString&) {}
void LogSQL(const QString&) {}
void LogInfo(const QString&) {}
void LogCrypt(const QString&) {}
void LogReg(const QString&) {}
void LogStep(const QString&) {}
} // namespace hf
