// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalText.h"

namespace hf::cli {

QString TerminalText(const QString& text, bool keepLineBreaks) {
    // The C0 codes below 0x20 count as control characters, as do DEL and the C1 range, 0x7F to
    // 0x9F.
    const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    bool any = false;
    // A first pass only looks for control characters. When none need escaping, the input is
    // returned as is and no new string is built.
    for (const QChar c : text)
        any = any || (isControl(c.unicode()) && !(keepLineBreaks && c == QLatin1Char('\n')));
    if (!any)
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!isControl(u) || (keepLineBreaks && u == u'\n')) {
            out += c;
            continue;
        }
        switch (u) {
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case 0x1B: out += QStringLiteral("\\e"); break;
        // Other control characters become \x followed by two lowercase hex digits: 0x07 gives
        // "\x07" and 0x9B gives "\x9b".
        default: out += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace hf::cli
