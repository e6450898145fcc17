// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <source_location>

namespace hf {

// Developer trace. Its files are written only in builds of trace level FULL. Traced errors
// reach the log in every build, through the logging category of the library whose source
// traced them: as warnings, or as information (off by default) when the text says it is
// "Information".
#if HORAFLUX_TRACE_FULL
inline constexpr bool kTraceFull = true;
#else
inline constexpr bool kTraceFull = false;
#endif

enum class TraceKind : int { Enter = 0, Exit = 1, Error = 2 };

void LogFunc(int kind, const QString& function, const QString& text = {},
             const std::source_location& where = std::source_location::current());
void LogSQL(const QString& text);
void LogInfo(const QString& text);
void LogCrypt(const QString& text);
void LogReg(const QString& text);
void LogStep(const QString& text);

// Current FUNC nesting depth (0 at start; never negative).
int TraceDepth();
// File a category writes to: "yyyy-mm-dd CAT.log" in the working directory, dated by the
// day the category's writer was made (empty before its first line).
QString TraceFileName(const QString& category);
// Hides secrets a line may carry: PWD=/Password= values of connect strings and keys of
// PRAGMA key/rekey and ATTACH ... KEY.
// The one masking function of the system: traces, messages and command output use it.
QString MaskSecrets(const QString& text);
// Whether a location or connect text carries a password field with a value.
bool HoldsSecret(const QString& text);
// Unloads the "DEBUG-Trace" window if there is one (Profiles, when its main window unloads).
void CloseTraceWindow();
// The "DEBUG-Trace" window lives in the widget library, which plugs it in here; without
// it (hfctl, a process without widgets) lines only go to their files.
struct TraceWindowHooks {
    void (*write)(const QString& category, const QString& line) = nullptr;
    void (*close)() = nullptr;
};
void SetTraceWindowHooks(TraceWindowHooks hooks);

// Entry line on construction, exit line on destruction.
class FuncTrace {
public:
    explicit FuncTrace(const char* function, const QString& text = {},
                       const std::source_location& where = std::source_location::current())
        : m_function(function), m_where(where) {
        if constexpr (kTraceFull) LogFunc(0, QString::fromLatin1(m_function), text);
    }
    ~FuncTrace() {
        if constexpr (kTraceFull) LogFunc(1, QString::fromLatin1(m_function));
    }
    void error(const QString& text) const { LogFunc(2, QString::fromLatin1(m_function), text, m_where); }
    FuncTrace(const FuncTrace&) = delete;
    FuncTrace& operator=(const FuncTrace&) = delete;

private:
    const char* m_function;
    std::source_location m_where;
};

} // namespace hf
