#pragma once
#include <QString>

namespace hf {

// Developer trace. Active only in builds of trace level FULL; otherwise every call
// returns at once.
#if HORAFLUX_TRACE_FULL
inline constexpr bool kTraceFull = true;
#else
inline constexpr bool kTraceFull = false;
#endif

enum class TraceKind : int { Enter = 0, Exit = 1, Error = 2 };

void LogFunc(int kind, const QString& function, const QString& text = {});
void LogSQL(const QString& text);
void LogInfo(const QString& text);
void LogCrypt(const QString& text);
void LogReg(const QString& text);
void LogStep(const QString& text);

// Entry line on construction, exit line on destruction.
class FuncTrace {
public:
    explicit FuncTrace(const char* function, const QString& text = {}) : m_function(function) {
        if constexpr (kTraceFull) LogFunc(0, QString::fromLatin1(m_function), text);
    }
    ~FuncTrace() {
        if constexpr (kTraceFull) LogFunc(1, QString::fromLatin1(m_function));
    }
    void error(const QString& text) const {
        if constexpr (kTraceFull) LogFunc(2, QString::fromLatin1(m_function), text);
    }
    FuncTrace(const FuncTrace&) = delete;
    FuncTrace& operator=(const FuncTrace&) = delete;

private:
    const char* m_function;
};

} // namespace hf
