// SPDX-License-Identifier: GPL-3.0-or-later
#include "Trace.h"
#include "Clock.h"
#include "Logging.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace hf {
namespace {

// A function-local static, so the hooks exist before any writer uses them; both pointers stay null
// until SetTraceWindowHooks sets them.
TraceWindowHooks& windowHooks() {
    static TraceWindowHooks hooks;
    return hooks;
}

// One writer per category: its file, named after the day it was made, is started afresh
// by the first line of each process.
class clsLogging {
public:
    explicit clsLogging(const QString& category) { InitLogging(category); }

    void InitLogging(const QString& category) {
        m_category = category;
        // The path is fixed from the working directory and today's date when the writer is made,
        // so later lines keep going to that file even if either changes.
        m_file = QDir::current().filePath(Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                          + category + QStringLiteral(".log"));
        // Clears what an earlier process wrote to the same day's file for this category.
        QFile::remove(m_file);
    }

    void WriteLog(const QString& text) {
        const QString line = Clock::now().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text;
        // The file is opened and closed for each line, so no handle is held between lines.
        QFile f(m_file);
        if (f.open(QIODevice::Append | QIODevice::Text))
            f.write(line.toUtf8() + '\n');
        // The window gets the same timestamped line as the file, even when the file could not be
        // opened.
        if (auto* show = windowHooks().write)
            show(m_category, line);
    }

    QString fileName() const { return m_file; }

private:
    QString m_category;
    QString m_file;
};

struct TraceState {
    std::map<QString, clsLogging> writers;
    // The FUNC nesting level: raised by an Enter, lowered by an Exit.
    int depth = 0;
};

TraceState& state() {
    static TraceState s;
    return s;
}

void write(const QString& category, const QString& text) {
    auto& writers = state().writers;
    auto it = writers.find(category);
    if (it == writers.end())
        it = writers.emplace(category, clsLogging(category)).first;
    // Masking happens here, so both the file and the window get the masked line.
    it->second.WriteLog(MaskSecrets(text));
}

} // namespace

QString MaskSecrets(const QString& text) {
    // A connect string's value is either braced, "}}" standing for a "}" inside it, or runs
    // to the next ";". Unbraced, it also stops at the end of the line and before ": ", the
    // separator our messages put after a location, so the reason that follows stays readable.
    static const QRegularExpression connect(
        QStringLiteral("\\b(PWD|Password)\\s*=\\s*(?:\\{(?:[^}]|\\}\\})*\\}?|(?:[^;\\n:]|:(?! ))*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pragma(QStringLiteral("\\b(PRAGMA\\s+(?:re)?key\\s*=\\s*)('(?:[^']|'')*'|\"[^\"]*\"|\\S+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attach(QStringLiteral("\\b(KEY\\s+)('(?:[^']|'')*')"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    // For example, "Uid=u;PWD={a}}b};Db=d" becomes "Uid=u;PWD=***;Db=d", and "Password = x:
    // denied" becomes "Password=***: denied", because the spaces around "=" are dropped.
    t.replace(connect, QStringLiteral("\\1=***"));
    t.replace(pragma, QStringLiteral("\\1***"));
    // Only a single-quoted key is hidden: "... KEY 'k'" becomes "... KEY ***".
    t.replace(attach, QStringLiteral("\\1***"));
    return t;
}

bool HoldsSecret(const QString& text) {
    // The field must start the text or follow a ";" and have a non-blank value: "Srv=a;PWD=b"
    // holds one, but "PWD=;Srv=a" and "x PWD=b" do not.
    static const QRegularExpression field(QStringLiteral("(?:^|;)\\s*(?:PWD|Password)\\s*=\\s*[^;\\s]"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(field);
}

void LogFunc(int kind, const QString& function, const QString& text, const std::source_location& where) {
    // This runs before the build check, and the function name is masked together with the text.
    if (kind == int(TraceKind::Error)) {
        const QLoggingCategory& category = CategoryOfSource(where.file_name());
        const QString line = MaskSecrets(function + QStringLiteral(": ") + text);
        if (text.startsWith(QLatin1String("Information")))
            qCInfo(category).noquote() << line;
        else
            qCWarning(category).noquote() << line;
    }
    if constexpr (!kTraceFull)
        return;
    int& depth = state().depth;
    // Enter raises depth before writing and Exit lowers it after, so a call's lines line up: from
    // 0, "  IN  f(..)" and then "  OUT f()" are both written at depth 1, and depth returns to 0.
    if (kind == 0)
        ++depth;
    const char* mark = kind == 0 ? "IN  " : kind == 1 ? "OUT " : "ERR ";
    write(QStringLiteral("FUNC"), QString(2 * depth, QLatin1Char(' ')) + QLatin1String(mark) + function
                                      + QLatin1Char('(') + text + QLatin1Char(')'));
    // An Exit with no open Enter leaves depth at 0.
    if (kind == 1 && depth > 0)
        --depth;
}

void LogSQL(const QString& text) {
    // Each Log function is a no-op outside FULL builds, and its category name becomes the file
    // name.
    if constexpr (kTraceFull) write(QStringLiteral("SQL"), text);
}
void LogInfo(const QString& text) {
    if constexpr (kTraceFull) write(QStringLiteral("INFO"), text);
}
void LogCrypt(const QString& text) {
    if constexpr (kTraceFull) write(QStringLiteral("CRYPT"), text);
}
void LogReg(const QString& text) {
    if constexpr (kTraceFull) write(QStringLiteral("REG"), text);
}
void LogStep(const QString& text) {
    if constexpr (kTraceFull) write(QStringLiteral("STEP"), text);
}

int TraceDepth() { return state().depth; }

QString TraceFileName(const QString& category) {
    const auto it = state().writers.find(category);
    // This is empty until the category has written its first line.
    return it == state().writers.end() ? QString() : it->second.fileName();
}

void CloseTraceWindow() {
    if (auto* close = windowHooks().close)
        close();
}

// Replaces both pointers; a default-built struct removes the window.
void SetTraceWindowHooks(TraceWindowHooks hooks) { windowHooks() = hooks; }

} // namespace hf
